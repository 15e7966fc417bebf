#pragma once
#include <QString>

namespace zcgl {

// A fault of the program itself: the user reads that nothing was done and whom to tell; the
// detail is for whoever maintains the program.
QString ProgramFaultText(const QString& detail);

// What a workstation reads when another holds the data file's write lock past the wait.
extern const QString DataBusyText;

// A particular of a message that came from outside its wording (a file's text or name, a name
// read from a file, a library's error) as the message shows it: each control, line-breaking or
// bidi character as a visible escape ("\n", "\t", "\u202E"), so that it can neither break the
// message's lines, turn its reading order nor cut it short; every other character as it is.
QString PlainParticular(const QString& text);

}  // namespace zcgl
