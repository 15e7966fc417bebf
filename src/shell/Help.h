#pragma once
#include <QString>

namespace zcgl {

// Help pages are HTML of our own under the help folder "KVELHELP", shown in one help
// window named "Main". A page that does not exist is passed over without a word.
void HelpShowTopic(const QString& topicPath);   // "KVELHELP\固定资产.htm" or "修改密码.htm"
void HelpShowContents();
void HelpShowIndex();
// What a window's F1 does: the contents, then its own page (Back returns to the contents).
void HelpShowPage(const QString& topicPath);

// The page a topic path names, or an empty text when there is none.
QString HelpPageFor(const QString& topicPath);

}  // namespace zcgl
