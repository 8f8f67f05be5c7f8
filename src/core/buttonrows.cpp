/*
 * Wraps controls into rows by the width it is given. layOut walks the controls once and breaks a
 * row when the next control would pass the right edge; it either only measures, or measures and
 * also moves them. heightForWidth and sizeHint measure through it. resizeEvent and a LayoutRequest
 * from a child move the controls, set the minimum height to the result, and ask the parent for a
 * new layout only when that height changed. Separators are told apart from buttons by the object
 * name "separador".
 */
#include "buttonrows.h"

#include <QEvent>
#include <QFrame>
#include <QResizeEvent>

#include <algorithm>

ButtonRows::ButtonRows(QWidget *parent) : QWidget(parent)
{
    // Expanding across and height-for-width, so the parent's layout gives it the full width and
    // then asks heightForWidth how tall it must be.
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void ButtonRows::addWidget(QWidget *control)
{
    // Reparented here, then shown, since a child added to a widget that is already visible stays
    // hidden until shown; updateGeometry then makes the parent lay it out again.
    control->setParent(this);
    m_controls.append(control);
    control->show();
    updateGeometry();
}

void ButtonRows::addSeparator()
{
    auto *linea = new QFrame(this);
    // layOut recognises a separator only by this object name together with the QFrame type.
    linea->setObjectName(QStringLiteral("separador"));
    linea->setFrameShape(QFrame::VLine);
    linea->setFrameShadow(QFrame::Sunken);
    linea->setFixedWidth(9);
    addWidget(linea);
}

int ButtonRows::layOut(int width, bool place) const
{
    const int izquierda = contentsMargins().left(), arriba = contentsMargins().top();
    // At least 1, so a width no wider than the margins still lays the controls out, one per row.
    const int ancho = std::max(1, width - contentsMargins().left() - contentsMargins().right());
    // The height of a row is that of its tallest button; separators stretch to it.
    int x = 0, y = 0, alturaFila = 0;
    QList<QWidget *> fila;
    auto cerrarFila = [&] {
        if (place) {
            for (QWidget *w : std::as_const(fila)) {
                if (qobject_cast<QFrame *>(w) && w->objectName() == QLatin1String("separador"))
                    w->setGeometry(w->x(), w->y(), w->width(), alturaFila);
            }
        }
        fila.clear();
    };
    for (QWidget *w : m_controls) {
        if (w->isHidden())
            continue;
        const QSize s = w->sizeHint().expandedTo(w->minimumSizeHint());
        const bool separador = qobject_cast<QFrame *>(w) && w->objectName() == QLatin1String("separador");
        // A row breaks only when it already holds something, so a control wider than the whole
        // width goes alone on its own row. Example with spacing 2, width 170 and buttons 80 by 20:
        // the first goes at x 0 and the second at 82, ending at 162. The third would end at 244,
        // so it goes to y 22, and the height is 22 + 20 plus the margins.
        if (x > 0 && x + s.width() > ancho) {
            cerrarFila();
            y += alturaFila + m_spacing;
            x = 0;
            alturaFila = 0;
            // A separator does not start a row.
            if (separador) {
                if (place)
                    w->setGeometry(izquierda, arriba + y, 0, 0);
                continue;
            }
        }
        if (place)
            w->setGeometry(izquierda + x, arriba + y, s.width(), separador ? 1 : s.height());
        fila.append(w);
        x += s.width() + m_spacing;
        if (!separador)
            alturaFila = std::max(alturaFila, s.height());
    }
    cerrarFila();
    return y + alturaFila + contentsMargins().top() + contentsMargins().bottom();
}

int ButtonRows::heightForWidth(int width) const
{
    return layOut(width, false);
}

QSize ButtonRows::sizeHint() const
{
    // As wide as the widest button, as tall as the rows need at the width it has now.
    const QSize minimo = minimumSizeHint();
    // A widget narrower than its widest button is measured at that button's width.
    return QSize(minimo.width(), heightForWidth(std::max(width(), minimo.width())));
}

QSize ButtonRows::minimumSizeHint() const
{
    // Hidden controls count here too, unlike in layOut.
    int ancho = 0, alto = 0;
    for (QWidget *w : m_controls) {
        const QSize s = w->sizeHint();
        ancho = std::max(ancho, s.width());
        alto = std::max(alto, s.height());
    }
    return QSize(ancho + contentsMargins().left() + contentsMargins().right(),
                 alto + contentsMargins().top() + contentsMargins().bottom());
}

void ButtonRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int altura = layOut(event->size().width(), true);
    // The minimum height keeps the parent from squeezing it below what the rows need at this
    // width. updateGeometry is called only on a change, so an unchanged height starts no further
    // round of layout.
    setMinimumHeight(altura);
    if (altura != m_previousHeight) {
        m_previousHeight = altura;
        updateGeometry();
    }
}

bool ButtonRows::event(QEvent *event)
{
    // A button whose caption, icon or visibility changed may move the others.
    if (event->type() == QEvent::LayoutRequest) {
        layOut(width(), true);
        const int altura = heightForWidth(width());
        setMinimumHeight(altura);
        if (altura != m_previousHeight) {
            m_previousHeight = altura;
            updateGeometry();
        }
    }
    return QWidget::event(event);
}
