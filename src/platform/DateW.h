#pragma once
#include <QDate>
#include <QLineEdit>
#include <optional>

namespace zcgl {

// The date box: digits typed into the mask "    -  -  ", read back as "yyyy-mm-dd".
class DateW : public QLineEdit {
    Q_OBJECT
public:
    // What an empty box shows: four blanks, "-", two blanks, "-", two blanks.
    static const QString EmptyMask;

    explicit DateW(QWidget* parent = nullptr);

    // "" while nothing is typed, else the text as shown ("2007-03-05", or a part
    // such as "2007-3 -  " that is no date).
    QString dateText() const;
    // "" or the empty mask empties the box; a date "yyyy-m-d" (a time after it is
    // ignored) shows as "yyyy-mm-dd"; other text goes through the mask as it is.
    void setDateText(const QString& text);

    bool isEmpty() const { return dateText().isEmpty(); }
    // nullopt while empty, incomplete or an impossible day such as 2007-02-30.
    std::optional<QDate> date() const;
    bool isDate() const { return date().has_value(); }
    void setDate(const QDate& date);   // an invalid date empties the box
};

}  // namespace zcgl
