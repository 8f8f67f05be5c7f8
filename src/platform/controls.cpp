/*
 * Each factory creates a widget with the given parent, sets its object name and returns it, so the
 * window's layout places it and Qt deletes it with its parent. The plainer factories are the base
 * of the richer ones: hiddenBox is a box, pictureButton is a button, and the named grid is a grid.
 * The caption form of options numbers the captions by position and hands them to the indexed form,
 * which builds, lays out and checks the group.
 */
#include "controls.h"

#include "flexgrid.h"
#include "form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace controls {

QLineEdit *box(QWidget *parent, const QString &name, int length)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // A length of 0 or less leaves Qt's default maximum length in place.
    if (length > 0)
        e->setMaxLength(length);
    return e;
}

QLineEdit *hiddenBox(QWidget *parent, const QString &name)
{
    QLineEdit *e = box(parent, name);
    e->setAccessibleName(name);
    e->setVisible(false);
    return e;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QPushButton *pictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture, const QString &accessibleName)
{
    QPushButton *b = button(parent, name, QString());
    // The icon comes from the parent's style, so it follows the look the window already uses.
    b->setIcon(parent->style()->standardIcon(picture));
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    return b;
}

QComboBox *comboBox(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // Typed text stays in the edit field and is never added to the list as a new entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

FlexGrid *grid(QWidget *parent, const QString &name)
{
    auto *g = new FlexGrid(parent);
    g->setObjectName(name);
    return g;
}

FlexGrid *grid(QWidget *parent, const QString &name, const QString &accessibleName)
{
    FlexGrid *g = grid(parent, name);
    g->setAccessibleName(accessibleName);
    return g;
}

QLabel *label(QWidget *parent, const QString &text, QWidget *box)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(box);
    return l;
}

void options(QWidget *parent, QBoxLayout *layout, ControlArray<QRadioButton> &array, const QString &name,
             const QStringList &texts, int checked)
{
    QList<std::pair<int, QString>> indexedTexts;
    // Captions are indexed by position: {"A", "B"} becomes {0, "A"}, {1, "B"}, so the second
    // option is named name_1.
    for (int i = 0; i < texts.size(); ++i)
        indexedTexts.append({i, texts.at(i)});
    options(parent, layout, array, name, indexedTexts, checked);
}

void options(QWidget *parent, QBoxLayout *layout, ControlArray<QRadioButton> &array, const QString &name,
             const QList<std::pair<int, QString>> &indexedTexts, int checked)
{
    array.clear();
    QStringList names;
    for (const auto &[index, text] : indexedTexts) {
        auto *o = new QRadioButton(text, parent);
        // For example, name "Opc" and index 3 give the object name "Opc_3".
        o->setObjectName(QStringLiteral("%1_%2").arg(name).arg(index));
        array.add(index, o);
        layout->addWidget(o);
        // The names are collected only to list them in the fatal message.
        names.append(o->objectName());
    }
    // This is null when no option was added at index checked, and the check below catches that
    // case.
    QRadioButton *shown = array[checked];
    if (!shown) {
        // An index that is none of the options is a mistake in the window's code (a search's Shape::checked left
        // as it was when its options were numbered again): the program stops as the window loads, naming it,
        // rather than at a null option.
        const QWidget *window = parent->window();
        QString windowName = QString::fromLatin1(window->metaObject()->className());
        // The window is named by its class, with its object name added in quotes when that is set
        // and differs from the class name.
        if (!window->objectName().isEmpty() && window->objectName() != windowName)
            windowName += QStringLiteral(" '%1'").arg(window->objectName());
        qFatal("%s: the option checked at opening, %s_%d, is none of its options (%s)", qPrintable(windowName),
               qPrintable(name), checked, qPrintable(names.join(QStringLiteral(", "))));
    }
    shown->setChecked(true);
}

}  // namespace controls
