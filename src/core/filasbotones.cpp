/*
 * A widget that lays its buttons out left to right and wraps them into further rows when the width
 * runs out, so its height depends on its width. colocar does the whole layout: with place false it
 * only measures (heightForWidth, sizeHint), and with place true it also moves each control.
 * resizeEvent and layout requests both re-place the controls and raise the minimum height to what
 * the rows need. They announce a change of height to the parent layout only when it differs from
 * the last one.
 */
#include "filasbotones.h"

#include <QEvent>
#include <QFrame>
#include <QResizeEvent>

#include <algorithm>

FilasBotones::FilasBotones(QWidget *parent) : QWidget(parent)
{
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the parent layout ask heightForWidth how tall the rows are at a given
    // width.
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void FilasBotones::addWidget(QWidget *control)
{
    control->setParent(this);
    m_controles.append(control);
    control->show();
    updateGeometry();
}

void FilasBotones::addSeparator()
{
    auto *linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("separador"));
    linea->setFrameShape(QFrame::VLine);
    linea->setFrameShadow(QFrame::Sunken);
    // The name "separador" is what colocar looks for to stretch the line to the row's height and
    // keep it from starting a row.
    linea->setFixedWidth(9);
    addWidget(linea);
}

int FilasBotones::colocar(int width, bool place) const
{
    const int izquierda = contentsMargins().left(), arriba = contentsMargins().top();
    // The width is at least 1, so a widget whose margins are wider than itself still lays out.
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
    for (QWidget *w : m_controles) {
        if (w->isHidden())
            continue;
        const QSize s = w->sizeHint().expandedTo(w->minimumSizeHint());
        const bool separador = qobject_cast<QFrame *>(w) && w->objectName() == QLatin1String("separador");
        // A control wraps only when its row already holds something, so a control wider than the
        // whole width still gets a row of its own. Width 200, buttons 80 wide, spacing 6: the
        // third starts at x 172, and 172+80 > 200 sends it to the next row.
        if (x > 0 && x + s.width() > ancho) {
            cerrarFila();
            y += alturaFila + m_espacio;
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
        x += s.width() + m_espacio;
        if (!separador)
            alturaFila = std::max(alturaFila, s.height());
    }
    cerrarFila();
    return y + alturaFila + contentsMargins().top() + contentsMargins().bottom();
}

int FilasBotones::heightForWidth(int width) const
{
    return colocar(width, false);
}

QSize FilasBotones::sizeHint() const
{
    // As wide as the widest button, as tall as the rows need at the width it has now.
    const QSize minimo = minimumSizeHint();
    return QSize(minimo.width(), heightForWidth(std::max(width(), minimo.width())));
}

QSize FilasBotones::minimumSizeHint() const
{
    int ancho = 0, alto = 0;
    for (QWidget *w : m_controles) {
        const QSize s = w->sizeHint();
        ancho = std::max(ancho, s.width());
        alto = std::max(alto, s.height());
    }
    return QSize(ancho + contentsMargins().left() + contentsMargins().right(),
                 alto + contentsMargins().top() + contentsMargins().bottom());
}

void FilasBotones::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int altura = colocar(event->size().width(), true);
    // The minimum height makes the parent give the rows the room they need after a wrap.
    setMinimumHeight(altura);
    // updateGeometry runs only when the height changed, so the parent is not asked to lay out
    // again on every resize.
    if (altura != m_alturaAnterior) {
        m_alturaAnterior = altura;
        updateGeometry();
    }
}

bool FilasBotones::event(QEvent *event)
{
    // A button whose caption, icon or visibility changed may move the others.
    if (event->type() == QEvent::LayoutRequest) {
        colocar(width(), true);
        const int altura = heightForWidth(width());
        setMinimumHeight(altura);
        if (altura != m_alturaAnterior) {
            m_alturaAnterior = altura;
            updateGeometry();
        }
    }
    return QWidget::event(event);
}
