#pragma once
#include <QString>

class QTreeWidget;

namespace zcgl {

// Holds a control's guard tag while the window changes the control itself; its handlers
// do nothing while the tag is set.
class TagHold {
public:
    TagHold(QString& tag, const QString& value) : tag_(tag), old_(tag) { tag_ = value; }
    ~TagHold() { tag_ = old_; }
    TagHold(const TagHold&) = delete;
    TagHold& operator=(const TagHold&) = delete;

private:
    QString& tag_;
    QString old_;
};

// A unit list drawn as a tree: "单位信息" shown, the unit name and code in hidden columns 1, 2.
QTreeWidget* NewUnitTree(const QString& name);

}  // namespace zcgl
