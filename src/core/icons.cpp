/*
 * Draws the program's pictures in code: button icons made of a coloured rounded tile with a short
 * white mark, the program icon, the toolbar extension arrows, the background gradient colour and a
 * translucent wheel. An icon engine draws each icon at the size first asked for and keeps it per
 * size. The start-up can ask for some pictures ahead on another thread (drawIconsAhead,
 * drawWheelAhead); the first caller to show such a picture then takes the ready image from
 * Adelantados instead of drawing it again. Keys built from colour, mark and size tie the ahead
 * drawings to the engines that want them.
 */
#include "icons.h"

#include "ahead.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <future>

namespace {

// The look of a button icon: the tile colour and the mark written on it.
struct Dibujo {
    QColor color;
    QString sigla;
};

Dibujo dibujoDe(const QString &caption)
{
    // Built once, on the first call, as a function-local static.
    static const QHash<QString, Dibujo> dibujos = {
        {QStringLiteral("Nuevo"), {QColor(0x4a, 0x7b, 0xc0), QStringLiteral("+")}},
        {QStringLiteral("Abrir"), {QColor(0xd0, 0x9a, 0x2c), QStringLiteral("▤")}},
        {QStringLiteral("Clientes"), {QColor(0x2e, 0x86, 0x5f), QStringLiteral("C")}},
        {QStringLiteral("Proveedores"), {QColor(0x6b, 0x4f, 0xa8), QStringLiteral("P")}},
        {QStringLiteral("Operarios"), {QColor(0x99, 0x5c, 0x2e), QStringLiteral("O")}},
        {QStringLiteral("Almacen"), {QColor(0x5d, 0x6d, 0x7e), QStringLiteral("AL")}},
        {QStringLiteral("Familias"), {QColor(0x7e, 0x8c, 0x2a), QStringLiteral("F")}},
        {QStringLiteral("Artículos"), {QColor(0x1f, 0x78, 0x9e), QStringLiteral("A")}},
        {QStringLiteral("G. Cobros"), {QColor(0x2f, 0x9e, 0x44), QStringLiteral("€")}},
        {QStringLiteral("Ord. Trabajo"), {QColor(0xc0, 0x39, 0x2b), QStringLiteral("OT")}},
        {QStringLiteral("List. ODT"), {QColor(0xa9, 0x32, 0x26), QStringLiteral("≡")}},
        {QStringLiteral("V. Recambios"), {QColor(0xe6, 0x7e, 0x22), QStringLiteral("VR")}},
        {QStringLiteral("L.V. Recambios"), {QColor(0xca, 0x6f, 0x1e), QStringLiteral("≡")}},
        {QStringLiteral("Compras"), {QColor(0x16, 0xa0, 0x85), QStringLiteral("CO")}},
        {QStringLiteral("L. Compras"), {QColor(0x13, 0x8d, 0x75), QStringLiteral("≡")}},
        {QStringLiteral("Facturas Libres"), {QColor(0x8e, 0x44, 0xad), QStringLiteral("FL")}},
        {QStringLiteral("L. Fac. Libres"), {QColor(0x7d, 0x3c, 0x98), QStringLiteral("≡")}},
        {QStringLiteral("Aseguradoras"), {QColor(0x27, 0x5d, 0xad), QStringLiteral("AS")}},
        {QStringLiteral("Partes Grúa"), {QColor(0xd3, 0x54, 0x00), QStringLiteral("G")}},
        {QStringLiteral("Recibos Bancarios"), {QColor(0x1a, 0x52, 0x76), QStringLiteral("R")}},
        {QStringLiteral("Lista de Recibos"), {QColor(0x15, 0x43, 0x60), QStringLiteral("≡")}},
        {QStringLiteral("Facturas Comisiones"), {QColor(0x9c, 0x64, 0x0c), QStringLiteral("%")}},
        {QStringLiteral("L. F. Comisiones"), {QColor(0x7e, 0x51, 0x09), QStringLiteral("≡")}},
        {QStringLiteral("Venta de Vehículos"), {QColor(0x34, 0x49, 0x5e), QStringLiteral("V")}},
        {QStringLiteral("Otros"), {QColor(0x7f, 0x8c, 0x8d), QStringLiteral("…")}},
        {QStringLiteral("Salir"), {QColor(0x96, 0x28, 0x1b), QStringLiteral("✕")}},
    };
    // A caption not in the table gets a default colour and its own first character as the mark; an
    // empty caption gives an empty mark.
    return dibujos.value(caption, Dibujo{QColor(0x55, 0x66, 0x77), caption.left(1)});
}

// Drawn on an image, so that a thread of its own can draw it too; shown as it is (a pixmap of the screen's
// kind holds the same pixels).
QImage pintarIcono(const Dibujo &d, int lado)
{
    // A premultiplied ARGB image filled transparent keeps the rounded corners see-through.
    QImage pm(lado, lado, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, lado);
    g.setColorAt(0, d.color.lighter(125));
    g.setColorAt(1, d.color.darker(110));
    QPainterPath forma;
    // The 1-pixel inset keeps the 1-pixel outline inside the image; the corner radius is a fifth
    // of the side.
    forma.addRoundedRect(QRectF(1, 1, lado - 2, lado - 2), lado / 5.0, lado / 5.0);
    p.fillPath(forma, g);
    p.setPen(QPen(d.color.darker(140), 1));
    p.drawPath(forma);
    QFont f;
    f.setBold(true);
    // A mark of two or more characters uses a smaller font, two fifths of the side against three
    // fifths: for a 32 pixel icon, that is 12 against 19 pixels.
    f.setPixelSize(d.sigla.size() > 1 ? lado * 2 / 5 : lado * 3 / 5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, d.sigla);
    return pm;
}

// Pictures drawn ahead while the start-up reads the file (ahead.h), each waited for and taken by the first that
// shows it.
class Adelantados {
public:
    // A single instance shared by the start-up threads and the GUI; every access to m_hechos goes
    // under m_cierre.
    static Adelantados &todos()
    {
        static Adelantados a;
        return a;
    }
    // Each new key gets a promise whose shared future is stored at once, under the lock, so a
    // reader can wait on it before the drawing starts; a key already present is not drawn again.
    // The drawings then run outside the lock, one after another, on the thread chosen by hilo.
    void encargar(const QList<std::pair<QString, std::function<QImage()>>> &dibujos, AheadThread hilo)
    {
        QList<std::pair<std::shared_ptr<std::promise<QImage>>, std::function<QImage()>>> tareas;
        {
            const QMutexLocker cierre(&m_cierre);
            for (const auto &[clave, dibujar] : dibujos) {
                if (m_hechos.contains(clave))
                    continue;
                auto promesa = std::make_shared<std::promise<QImage>>();
                m_hechos.insert(clave, promesa->get_future().share());
                tareas.append({promesa, dibujar});
            }
        }
        if (tareas.isEmpty())
            return;
        // tareas is captured by value and the promises are shared pointers, so they outlive this
        // call.
        runAhead([tareas] {
            for (const auto &[promesa, dibujar] : tareas) {
                try {
                    promesa->set_value(dibujar());
                } catch (...) {
                    promesa->set_exception(std::current_exception());
                }
            }
        }, hilo);
    }
    // The picture drawn ahead under that key, or a null image when none was asked for.
    QImage tomar(const QString &clave)
    {
        std::shared_future<QImage> hecho;
        {
            const QMutexLocker cierre(&m_cierre);
            // take removes the entry, so each ahead drawing is handed out once; a later call for
            // the same key gets a null image.
            hecho = m_hechos.take(clave);
        }
        if (!hecho.valid())
            return QImage();
        try {
            // Blocks until the ahead thread has finished this picture.
            return hecho.get();
        } catch (...) {
            return QImage();
        }
    }
    int pendientes()
    {
        // Counts the entries not yet taken, whether their drawing has finished or not.
        const QMutexLocker cierre(&m_cierre);
        return int(m_hechos.size());
    }
    // Drops what was asked for under keys that begin so (a drawing under way ends unseen).
    void descartar(const QString &comienzo)
    {
        const QMutexLocker cierre(&m_cierre);
        m_hechos.removeIf([&comienzo](const auto &e) { return e.key().startsWith(comienzo); });
    }

private:
    QMutex m_cierre;
    QHash<QString, std::shared_future<QImage>> m_hechos;
};

QString claveIcono(const Dibujo &d, int lado)
{
    // The key holds the colour with alpha, the mark and the side, so icons with the same look and
    // size share one key.
    return QStringLiteral("icono %1 %2 %3").arg(d.color.name(QColor::HexArgb), d.sigla).arg(lado);
}

QString claveRueda(int radio)
{
    return QStringLiteral("rueda %1").arg(radio);
}

// A picture drawn in the size it is shown in, when it is first shown: the start-up draws only the sizes the
// toolbar and the window title use, not every size of every button.
class IconoDibujado : public QIconEngine {
public:
    IconoDibujado(Dibujo d, QList<QSize> tamanos) : m_dibujo(std::move(d)), m_tamanos(std::move(tamanos)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // The side is the smaller of the two dimensions and never below 1; each side is drawn once
        // per engine and kept in m_hechos.
        const int lado = std::max(1, std::min(size.width(), size.height()));
        auto it = m_hechos.constFind(lado);
        if (it == m_hechos.constEnd()) {
            // A picture drawn ahead under the same key is used when there is one; otherwise it is
            // drawn here.
            QImage dibujo = Adelantados::todos().tomar(claveIcono(m_dibujo, lado));
            if (dibujo.isNull())
                dibujo = pintarIcono(m_dibujo, lado);
            it = m_hechos.insert(lado, QPixmap::fromImage(std::move(dibujo)));
        }
        // Normal and Active modes return the drawing as it is. Other modes get the style's
        // generated version, which needs a QApplication, so without one the plain drawing is
        // returned.
        if (mode == QIcon::Normal || mode == QIcon::Active || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return *it;
        QStyleOption opcion;
        opcion.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, *it, &opcion);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Reports a square of the smaller side, matching what pixmap draws.
        const int lado = std::min(size.width(), size.height());
        return QSize(lado, lado);
    }
    // Only these sizes are advertised; any other size is still drawn on demand.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_tamanos; }
    // The copy carries the pixmaps drawn so far with it.
    QIconEngine *clone() const override { return new IconoDibujado(*this); }

private:
    Dibujo m_dibujo;
    QList<QSize> m_tamanos;
    QHash<int, QPixmap> m_hechos;
};

}  // namespace

QIcon buttonIcon(const QString &caption)
{
    // These four sizes are the ones announced; nothing is drawn until a size is asked for.
    return QIcon(new IconoDibujado(dibujoDe(caption), {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)}));
}

QIcon programIcon()
{
    return QIcon(new IconoDibujado({QColor(0xc0, 0x39, 0x2b), QStringLiteral("T")},
                                   {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
}

namespace {

class FlechasBarra : public QIconEngine {
public:
    explicit FlechasBarra(Qt::Orientation orientacion) : m_orientacion(orientacion) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor color = mode == QIcon::Disabled ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x40, 0x40, 0x40);
        // The pen is a tenth of the rect's width, at least 1 pixel.
        painter->setPen(QPen(color, std::max(1.0, rect.width() / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        // Two chevrons along the bar, each a quarter of the side deep.
        const double lado = std::min(rect.width(), rect.height());
        const QPointF c = QRectF(rect).center();
        const double h = lado * 0.3, paso = lado * 0.25;
        // The two chevrons sit on either side of the centre, half a step plus a twentieth of the
        // side away. For a 20 pixel side the step is 5, so they stand at -3.5 and +3.5.
        for (const double desplazamiento : {-paso / 2 - lado * 0.05, paso / 2 + lado * 0.05}) {
            QPolygonF v;
            // Horizontal gives chevrons pointing right; vertical turns the same shape to point
            // down.
            if (m_orientacion == Qt::Horizontal)
                v << c + QPointF(desplazamiento - paso / 2, -h) << c + QPointF(desplazamiento + paso / 2, 0)
                  << c + QPointF(desplazamiento - paso / 2, h);
            else
                v << c + QPointF(-h, desplazamiento - paso / 2) << c + QPointF(0, desplazamiento + paso / 2)
                  << c + QPointF(h, desplazamiento - paso / 2);
            painter->drawPolyline(v);
        }
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Drawn through paint on a transparent image, so pixmap and paint give the same picture at
        // any size.
        QImage imagen(size, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::transparent);
        QPainter p(&imagen);
        paint(&p, imagen.rect(), mode, state);
        p.end();
        return QPixmap::fromImage(std::move(imagen));
    }
    QIconEngine *clone() const override { return new FlechasBarra(*this); }

private:
    Qt::Orientation m_orientacion;
};

}  // namespace

QIcon barExtensionIcon(Qt::Orientation orientacion)
{
    return QIcon(new FlechasBarra(orientacion));
}

QColor backgroundColor(int y, int alto)
{
    const QColor arriba(0x2c, 0x3e, 0x50), abajo(0x4b, 0x6a, 0x88);
    const double t = alto > 1 ? std::clamp(double(y) / (alto - 1), 0.0, 1.0) : 0.0;
    return QColor(qRound(arriba.red() + t * (abajo.red() - arriba.red())),
                  qRound(arriba.green() + t * (abajo.green() - arriba.green())),
                  qRound(arriba.blue() + t * (abajo.blue() - arriba.blue())));
}

namespace {

QImage dibujarRueda(int radio)
{
    // The rim is a sixth of the radius thick and the hub and spokes a twelfth. The image leaves
    // room for half the rim outside the radius plus 2 pixels: radius 120 gives a rim of 20 and a
    // side of 262.
    const double grueso = radio / 6.0, fino = radio / 12.0;
    const int lado = int(std::ceil(2 * (radio + grueso / 2))) + 2;
    QImage pm(lado, lado, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(lado / 2.0, lado / 2.0);
    // Each ring is the space between two circles, filled (a wide pen's outline costs many times more).
    auto anillo = [&](double r, double ancho, const QColor &color) {
        QPainterPath forma;
        forma.addEllipse(c, r + ancho / 2, r + ancho / 2);
        // With the default odd-even fill, the inner circle cuts a hole and leaves only the ring.
        forma.addEllipse(c, r - ancho / 2, r - ancho / 2);
        p.fillPath(forma, color);
    };
    anillo(radio, grueso, QColor(255, 255, 255, 28));
    anillo(radio * 0.45, fino, QColor(255, 255, 255, 22));
    p.setPen(QPen(QColor(255, 255, 255, 22), fino));
    // Six spokes, 60 degrees apart, run from the hub ring at 0.45 of the radius to 0.9 of the
    // radius, stopping short of the rim.
    for (int i = 0; i < 6; ++i) {
        QLineF radioInterior(c, c + QPointF(radio * 0.45, 0));
        radioInterior.setAngle(i * 60.0);
        QLineF llanta(c, c + QPointF(radio * 0.9, 0));
        llanta.setAngle(i * 60.0);
        p.drawLine(QLineF(radioInterior.p2(), llanta.p2()));
    }
    return pm;
}

}  // namespace

QPixmap backgroundWheel(int radio)
{
    // Takes the wheel drawn ahead for this radius, if there is one.
    QImage dibujo = Adelantados::todos().tomar(claveRueda(radio));
    // Wheels drawn ahead for another size are not shown.
    Adelantados::todos().descartar(claveRueda(radio).section(QLatin1Char(' '), 0, 0));
    // The prefix passed above is the word before the radius, so every other wheel key is dropped.
    // Without an ahead drawing (none asked for, another radius, or a failed drawing), the wheel is
    // drawn here on the calling thread.
    if (dibujo.isNull())
        dibujo = dibujarRueda(radio);
    return QPixmap::fromImage(std::move(dibujo));
}

int wheelRadius(const QSize &ventana)
{
    // A third of the smaller side: a 900 by 600 window gives a radius of 200.
    return std::min(ventana.width(), ventana.height()) / 3;
}

void drawIconsAhead(const QStringList &captions, int lado)
{
    QList<std::pair<QString, std::function<QImage()>>> dibujos;
    for (const QString &caption : captions) {
        const Dibujo d = dibujoDe(caption);
        // Each drawing captures its Dibujo and side by value, since it runs later on another
        // thread.
        dibujos.append({claveIcono(d, lado), [d, lado] { return pintarIcono(d, lado); }});
    }
    // Their letters are drawn where the fonts are read.
    Adelantados::todos().encargar(dibujos, AheadThread::Fonts);
}

void drawWheelAhead(int radio)
{
    // A radius of zero or less asks for nothing.
    if (radio > 0)
        Adelantados::todos().encargar({{claveRueda(radio), [radio] { return dibujarRueda(radio); }}}, AheadThread::Work);
}

int pendingAheadDrawings()
{
    return Adelantados::todos().pendientes();
}
