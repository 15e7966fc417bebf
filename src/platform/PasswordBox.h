#pragma once

class QLineEdit;

namespace zcgl {

// Makes a text box a password box: it shows "*" for each character, whatever mask
// character the style would use, and takes at most maxLength characters.
void MakePasswordBox(QLineEdit* box, int maxLength);

}  // namespace zcgl
