#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "DataFolderSetup.h"

namespace zcgl::setup {

// The demo folder's two account sets: the demo unit, which receives and sums its members'
// data, and a member unit under it, which sends to it.
CopySpec DemoCopy(const QDate& today);
CopySpec MemberCopy(const QDate& today);
inline const QString DemoUserId = QStringLiteral("demo");

// A folder ready for a first start: the demo user without a password and with every right
// on both account sets, the statistics templates, the standard lists in both, and in the
// demo unit's books a worked example made through the program's own routines: departments,
// a class tree, initial cards, an increase bill and the cards made from it, a card added in
// the second month, both months depreciated and closed, so that the open period is the
// month of `today`. Answers what it made, a line each.
//
// Throws DbError; a step the program refused throws with number 0 and the program's own
// message. Nothing of the folder's content is left behind then.
QStringList MakeDemoFolder(const QString& folder, const QDate& today = QDate::currentDate());

}  // namespace zcgl::setup
