#pragma once
#include <QtCore>
// Also taken by every target's compile (-include) where a build shares one flag set: a
// target without Qt's GUI modules takes what it has.
#if __has_include(<QtGui>)
#include <QtGui>
#endif
#if __has_include(<QtWidgets>)
#include <QtWidgets>
#endif
#include <memory>
#include <string>
#include <vector>
