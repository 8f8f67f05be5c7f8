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

QLineEdit *box(QWidget *parent, const QString &nombre, int longitud)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nombre);
    if (longitud > 0)
        e->setMaxLength(longitud);
    return e;
}

QLineEdit *hiddenBox(QWidget *parent, const QString &nombre)
{
    QLineEdit *e = box(parent, nombre);
    e->setAccessibleName(nombre);
    e->setVisible(false);
    return e;
}

QPushButton *button(QWidget *parent, const QString &nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}

QPushButton *pictureButton(QWidget *parent, const QString &nombre, QStyle::StandardPixmap dibujo, const QString &nombreAccesible)
{
    QPushButton *b = button(parent, nombre, QString());
    b->setIcon(parent->style()->standardIcon(dibujo));
    b->setAccessibleName(nombreAccesible);
    b->setToolTip(nombreAccesible);
    return b;
}

QComboBox *comboBox(QWidget *parent, const QString &nombre)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nombre);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

FlexGrid *grid(QWidget *parent, const QString &nombre)
{
    auto *g = new FlexGrid(parent);
    g->setObjectName(nombre);
    return g;
}

FlexGrid *grid(QWidget *parent, const QString &nombre, const QString &nombreAccesible)
{
    FlexGrid *g = grid(parent, nombre);
    g->setAccessibleName(nombreAccesible);
    return g;
}

QLabel *label(QWidget *parent, const QString &texto, QWidget *box)
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(box);
    return l;
}

void options(QWidget *parent, QBoxLayout *layout, ControlArray<QRadioButton> &array, const QString &nombre,
              const QStringList &textos, int marcada)
{
    QList<std::pair<int, QString>> indicesYTextos;
    for (int i = 0; i < textos.size(); ++i)
        indicesYTextos.append({i, textos.at(i)});
    options(parent, layout, array, nombre, indicesYTextos, marcada);
}

void options(QWidget *parent, QBoxLayout *layout, ControlArray<QRadioButton> &array, const QString &nombre,
              const QList<std::pair<int, QString>> &indicesYTextos, int marcada)
{
    array.clear();
    for (const auto &[indice, texto] : indicesYTextos) {
        auto *o = new QRadioButton(texto, parent);
        o->setObjectName(QStringLiteral("%1_%2").arg(nombre).arg(indice));
        array.add(indice, o);
        layout->addWidget(o);
    }
    array[marcada]->setChecked(true);
}

}  // namespace controls
