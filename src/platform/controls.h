// Building blocks of the windows' controls: each control gets the object name of its member (other windows and
// the tests find controls by it) and each box a label that names it for the keyboard and for screen readers.
#pragma once

#include <QString>
#include <QStringList>
#include <QStyle>
#include <utility>

template <class W>
class ControlArray;
class FlexGrid;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace controls {

// A text box; length > 0 limits what can be typed.
QLineEdit *box(QWidget *parent, const QString &name, int length = 0);
// A box kept out of sight that holds a working value (an id, a flag).
QLineEdit *hiddenBox(QWidget *parent, const QString &name);
// A push button that Enter in a box does not press.
QPushButton *button(QWidget *parent, const QString &name, const QString &text);
// A picture button without caption: its accessible name and tool tip say what it does.
QPushButton *pictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture, const QString &accessibleName);
// An editable drop-down list: the user picks an entry or types any text.
QComboBox *comboBox(QWidget *parent, const QString &name);
FlexGrid *grid(QWidget *parent, const QString &name);
// A grid with a name for assistive technology.
FlexGrid *grid(QWidget *parent, const QString &name, const QString &accessibleName);
// A label that names its box.
QLabel *label(QWidget *parent, const QString &text, QWidget *box);
// A group of options from their captions, one after another in the layout: option N is named name_N and held at
// index N of the array (emptied first); the option at index checked starts checked. A checked that is none of the
// options stops the program (qFatal), naming the window, the option and the options there are.
void options(QWidget *parent, QBoxLayout *layout, ControlArray<QRadioButton> &array, const QString &name,
             const QStringList &texts, int checked = 0);
// The same where the group gives each option its index (an index may be left out): the option is named and held
// by its index, and checked is an index.
void options(QWidget *parent, QBoxLayout *layout, ControlArray<QRadioButton> &array, const QString &name,
             const QList<std::pair<int, QString>> &indexedTexts, int checked);

}  // namespace controls
