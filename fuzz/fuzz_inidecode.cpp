#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "shell/ConfigIni.h"

using namespace zcgl;

// A config.ini value decodes or is refused with ConfigError; what decodes encodes to a text
// that decodes back to it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString decoded;
    try {
        decoded = IniDecode(text);
    } catch (const ConfigError&) {
        return 0;
    }
    const QString encoded = IniEncode(decoded);
    QString again;
    try {
        again = IniDecode(encoded);
    } catch (const ConfigError& e) {
        fuzz::fail("an encoded text is refused:", (encoded + u'\n' + e.message).toUtf8());
    }
    if (again != decoded)
        fuzz::fail("an encoded text decodes differently:", (text + u'\n' + encoded).toUtf8());
    return 0;
}
