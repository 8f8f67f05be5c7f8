// Every box of the program that a number or a date is typed into, found in the windows themselves as the walk of
// every window opens them (the walk the screenshots are made with): each number box reads the same texts, typed
// key by key and pasted, as the one reading of its kind says, showing back the value it will store or refusing
// the text with its kind's message; each date input clicked with the mouse takes the digits typed next. A number
// box takes a value below zero only where the program means it to (the table below): every other one drops a
// typed sign and refuses a pasted negative value.
#include "capturas.h"

#include "modal.h"
#include "opcentrada.h"
#include "testmain.h"
#include "typedbox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>

using typedbox::Kind;

namespace {

// Every prompt shown while a window's boxes are walked, answered as a user who reads it and goes on.
class Mensajes : public modal::Handler {
public:
    QStringList vistos;
    modal::Answer ask(const modal::Prompt &p, QWidget *) override
    {
        vistos << p.text;
        return {p.buttons == modal::YesNo || p.buttons == modal::YesNoCancel ? modal::No : modal::Ok, QString()};
    }
};

// What the user sees of a box: "!" and the message of a refusal, or the text shown back.
const QString NoNumero = QStringLiteral("!El valor introducido no es un número válido");
const QString NoPorcentaje = QStringLiteral("!El porcentaje debe estar entre 0 y 100");
const QString NoEntero = QStringLiteral("!El valor introducido debe ser un número entero, sin decimales");
const QString NoDescuento = QStringLiteral("!El descuento debe ser un número entero entre 0 y 100");
const QString NoNegativo = QStringLiteral("!El valor introducido no puede ser negativo");

// Every message a number box refuses a text with.
QStringList refusals()
{
    QStringList r;
    for (const QString &m : {NoNumero, NoPorcentaje, NoEntero, NoDescuento, NoNegativo})
        r << m.mid(1);
    return r;
}

// The number boxes that take a value below zero, by window and box, and why the program lets them.
struct ConSigno {
    QString ventana;
    QStringList cajas;
    const char *porque;
};

QStringList serie(const QString &prefijo, int desde, int hasta)
{
    QStringList nombres;
    for (int i = desde; i <= hasta; ++i)
        nombres << prefijo + QString::number(i);
    return nombres;
}

const QList<ConSigno> &cajasConSigno()
{
    static const QList<ConSigno> tabla = {
        {"ODTS", {"TxtUnidades"}, "a work order's material line may have negative units: they go back to stock"},
        {"VentaRecambios", {"TxtUnidades"}, "a sale line's units may be negative (a return adds them to stock)"},
        {"Compras", {"TxtUnidades"}, "a purchase line's units may be negative (a return to the supplier)"},
        {"Articulos", {"txtStockA"}, "an article's stock falls below zero when more is sold than held, and is saved back so"},
        {"FactComisiones", {"TxtUnidades", "TxtPrecUnidad"}, "a commission invoice's line takes any value typed, a credit included"},
        {"PartesGrua", {"Text1_3", "Text1_5"}, "a tow-truck report's typed line takes a sign (a deduction)"},
        {"PartesGrua", {"Text1_22", "Text1_23"}, "the tow-truck report's kilometres and storage days keep what is typed"},
        {"frmAseguradoras", serie(QStringLiteral("Text1_"), 0, 26), "an insurer's tow-truck tariff keeps what is typed"},
    };
    return tabla;
}

// Why a box takes a sign, or nothing when it should not.
QString porQueConSigno(const QString &ventana, const QString &caja)
{
    for (const ConSigno &c : cajasConSigno())
        if (c.ventana == ventana && c.cajas.contains(caja))
            return QString::fromLatin1(c.porque);
    return QString();
}

// The message a box that takes no sign refuses "-5" with: its kind's, when the kind's values start at 0.
QString rechazoDelNegativo(Kind k)
{
    switch (k) {
    case Kind::Percent: return NoPorcentaje.mid(1);
    case Kind::Discount: return NoDescuento.mid(1);
    default: return NoNegativo.mid(1);
    }
}

struct Caso {
    const char *nombre;
    QString texto;
    QMap<Kind, QString> porClase;
};

// The texts every number box is given, and what each kind of box makes of them.
const QList<Caso> &casos()
{
    static const QList<Caso> lista = {
        {"grouping and a decimal comma", QStringLiteral("1.234,5"),
         {{Kind::Amount, "1.234,50"}, {Kind::Quantity, "1.234,5"}, {Kind::Percent, NoPorcentaje},
          {Kind::Whole, NoEntero}, {Kind::Discount, NoDescuento}}},
        {"a decimal point", QStringLiteral("12.5"),
         {{Kind::Amount, "12,50"}, {Kind::Quantity, "12,5"}, {Kind::Percent, "12,5"}, {Kind::Whole, NoEntero},
          {Kind::Discount, NoDescuento}}},
        {"a grouping point", QStringLiteral("1.500"),
         {{Kind::Amount, "1.500,00"}, {Kind::Quantity, "1500"}, {Kind::Percent, NoPorcentaje}, {Kind::Whole, "1500"},
          {Kind::Discount, NoDescuento}}},
        {"a decimal comma", QStringLiteral("2,5"),
         {{Kind::Amount, "2,50"}, {Kind::Quantity, "2,5"}, {Kind::Percent, "2,5"}, {Kind::Whole, NoEntero},
          {Kind::Discount, NoDescuento}}},
        {"blanks around", QStringLiteral(" 45 "),
         {{Kind::Amount, "45,00"}, {Kind::Quantity, "45"}, {Kind::Percent, "45"}, {Kind::Whole, "45"},
          {Kind::Discount, "45"}}},
        {"a sign alone", QStringLiteral("-"),
         {{Kind::Amount, NoNumero}, {Kind::Quantity, NoNumero}, {Kind::Percent, NoNumero}, {Kind::Whole, NoNumero},
          {Kind::Discount, NoNumero}}},
        {"a sign in the middle", QStringLiteral("1-2"),
         {{Kind::Amount, NoNumero}, {Kind::Quantity, NoNumero}, {Kind::Percent, NoNumero}, {Kind::Whole, NoNumero},
          {Kind::Discount, NoNumero}}},
        {"too large", QStringLiteral("99999999999"),
         {{Kind::Amount, NoNumero}, {Kind::Quantity, NoNumero}, {Kind::Percent, NoPorcentaje},
          {Kind::Whole, NoNumero}, {Kind::Discount, NoDescuento}}},
    };
    return lista;
}

QString nombreDe(Kind k)
{
    switch (k) {
    case Kind::Amount: return QStringLiteral("amount");
    case Kind::Quantity: return QStringLiteral("quantity");
    case Kind::Percent: return QStringLiteral("percent");
    case Kind::Whole: return QStringLiteral("whole");
    case Kind::Discount: return QStringLiteral("discount");
    case Kind::Date: return QStringLiteral("date");
    }
    return QString();
}

// A control brought to where a user types into it: the tab and stacked pages that hold it made current, what
// hides or disables it shown and enabled, the box open for typing. Everything is put back when it goes.
class AlAlcance {
public:
    AlAlcance(QLineEdit *caja, QWidget *ventana)
    {
        QList<QWidget *> cadena;
        for (QWidget *w = caja; w && w != ventana; w = w->parentWidget())
            cadena.prepend(w);
        for (QWidget *w : cadena) {
            QWidget *padre = w->parentWidget();
            if (auto *pila = qobject_cast<QStackedWidget *>(padre)) {
                if (auto *pestanas = qobject_cast<QTabWidget *>(pila->parentWidget())) {
                    const int antes = pestanas->currentIndex();
                    if (antes != pestanas->indexOf(w)) {
                        pestanas->setCurrentWidget(w);
                        deshacer([pestanas, antes] { pestanas->setCurrentIndex(antes); });
                    }
                } else if (pila->currentWidget() != w) {
                    const int antes = pila->currentIndex();
                    pila->setCurrentWidget(w);
                    deshacer([pila, antes] { pila->setCurrentIndex(antes); });
                }
            }
            if (w->isHidden()) {
                w->show();
                deshacer([w] { w->hide(); });
            }
        }
        cadena.prepend(ventana);
        for (QWidget *w : cadena) {
            if (w->testAttribute(Qt::WA_Disabled)) {
                w->setEnabled(true);
                deshacer([w] { w->setEnabled(false); });
            }
        }
        if (caja->isReadOnly()) {
            caja->setReadOnly(false);
            deshacer([caja] { caja->setReadOnly(true); });
        }
    }
    ~AlAlcance()
    {
        for (auto it = m_deshacer.rbegin(); it != m_deshacer.rend(); ++it)
            (*it)();
    }

private:
    void deshacer(std::function<void()> f) { m_deshacer.append(std::move(f)); }
    QList<std::function<void()>> m_deshacer;
};

void asentar()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A box as the walk's findings name it: "picture Window.box (kind)".
QString nombreDeCaja(const QString &donde, const QLineEdit *caja)
{
    return donde + QLatin1Char('.') + caja->objectName() + QStringLiteral(" (") + nombreDe(typedbox::kindOf(caja))
           + QLatin1Char(')');
}

// A text given to the box over what it holds: typed key by key, or pasted.
void meter(QLineEdit *caja, const QString &texto, bool pegado)
{
    caja->selectAll();
    if (pegado) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(caja, texto);
    }
}

// The box's refusals among the messages shown; a window's own message on the value shown back (a payment day
// beyond 31) may come as well.
QStringList rechazosEntre(const QStringList &vistos)
{
    QStringList rechazos;
    for (const QString &m : vistos)
        if (refusals().contains(m))
            rechazos << m;
    return rechazos;
}

// The box given its text back, and left once more so that nothing of the walk's text stays behind.
void devolver(QLineEdit *caja, const QString &original, QLineEdit *sonda)
{
    caja->setText(original);
    sonda->setFocus(Qt::TabFocusReason);
    asentar();
    caja->setText(original);
}

// The walk's findings.
struct Recorrido {
    bool soloSignos = false;  // the walk of signs: "-5" typed and pasted into each number box, nothing else
    QSet<QWidget *> vistas;
    QStringList fallos;
    QMap<Kind, int> cajas;  // number boxes walked by kind
    int fechas = 0;         // date inputs walked
    QStringList ventanas;   // "window: boxes" for the record
    QMap<QString, QString> conSigno;  // "window.box" of the boxes that took "-5", with why they may
    QSet<QString> caminadas;          // "window.box" of every number box walked

    void ventana(QWidget *ventana, const QString &nombre);
    void cajaNumero(QWidget *ventana, QLineEdit *caja, QLineEdit *sonda, Mensajes &mensajes, const QString &donde);
    void cajaSigno(QWidget *ventana, QLineEdit *caja, QLineEdit *sonda, Mensajes &mensajes, const QString &donde);
    void entradaFecha(QWidget *ventana, QLineEdit *caja, OpcEntrada *entrada, QLineEdit *sonda, Mensajes &mensajes,
                      const QString &donde);
};

void Recorrido::ventana(QWidget *ventana, const QString &nombre)
{
    if (vistas.contains(ventana))
        return;
    QList<QLineEdit *> numeros;
    for (QLineEdit *c : typedbox::boxesOf(ventana))
        if (typedbox::kindOf(c) != Kind::Date)
            numeros << c;
    // The date inputs: the masked ones and the boxes made date boxes (typedbox), each with its control if any.
    QList<QPair<QLineEdit *, OpcEntrada *>> fechasVentana;
    for (OpcEntrada *o : ventana->findChildren<OpcEntrada *>())
        if (o->TypeInput() == OpcEntrada::TipoFecha)
            fechasVentana.append({o->MaskEd(), o});
    for (QLineEdit *c : typedbox::boxesOf(ventana)) {
        if (typedbox::kindOf(c) != Kind::Date)
            continue;
        auto *o = qobject_cast<OpcEntrada *>(c->parentWidget());
        if (!o || o->TypeInput() != OpcEntrada::TipoFecha)
            fechasVentana.append({c, o});
    }
    if (soloSignos)
        fechasVentana.clear();
    if (numeros.isEmpty() && fechasVentana.isEmpty())
        return;
    vistas.insert(ventana);
    const QString donde = nombre + QLatin1Char(' ') + ventana->objectName();

    Mensajes mensajes;
    modal::Handler *anterior = modal::handler();
    modal::setHandler(&mensajes);
    ventana->activateWindow();
    if (!QTest::qWaitForWindowActive(ventana, 2000))
        fallos << donde + QStringLiteral(": the window does not become active");
    // The control the focus goes to when a box is left.
    auto *sonda = new QLineEdit(ventana);
    sonda->setObjectName(QStringLiteral("sonda"));
    sonda->setGeometry(0, 0, 4, 4);
    sonda->show();
    for (QLineEdit *c : numeros) {
        if (soloSignos)
            cajaSigno(ventana, c, sonda, mensajes, donde);
        else
            cajaNumero(ventana, c, sonda, mensajes, donde);
    }
    for (const auto &[caja, entrada] : fechasVentana)
        entradaFecha(ventana, caja, entrada, sonda, mensajes, donde);
    sonda->setFocus(Qt::TabFocusReason);
    asentar();
    delete sonda;
    asentar();
    modal::setHandler(anterior);
    ventanas << QStringLiteral("%1: %2 number boxes, %3 date inputs").arg(donde).arg(numeros.size()).arg(fechasVentana.size());
}

void Recorrido::cajaNumero(QWidget *ventana, QLineEdit *caja, QLineEdit *sonda, Mensajes &mensajes, const QString &donde)
{
    const Kind clase = typedbox::kindOf(caja);
    const QString nombreCaja = nombreDeCaja(donde, caja);
    AlAlcance alcance(caja, ventana);
    asentar();
    const QString original = caja->text();
    cajas[clase] += 1;
    for (const Caso &caso : casos()) {
        for (const bool pegado : {false, true}) {
            const QString como = QStringLiteral("%1: \"%2\" %3 (%4)")
                                     .arg(nombreCaja, caso.texto, pegado ? QStringLiteral("pasted") : QStringLiteral("typed"),
                                          QString::fromLatin1(caso.nombre));
            caja->setFocus(Qt::TabFocusReason);
            asentar();
            if (!caja->hasFocus()) {
                fallos << como + QStringLiteral(": the box takes no focus");
                continue;
            }
            mensajes.vistos.clear();
            meter(caja, caso.texto, pegado);
            // A box that takes no sign drops it as it is typed (the walk of signs checks which boxes do): it holds
            // the rest of the text ("1-2" is 12), or what it held when nothing else was typed ("-").
            const QString sinSigno = QString(caso.texto).remove(QLatin1Char('-'));
            const bool signoQuitado = !pegado && caso.texto.contains(QLatin1Char('-'))
                                      && !caja->text().contains(QLatin1Char('-'));
            if (signoQuitado && !sinSigno.isEmpty() && caja->text() != sinSigno)
                fallos << como + QStringLiteral(": the sign dropped, but the box holds \"%1\"").arg(caja->text());
            // What a window says of a text as it changes (a payment day beyond 31) is its own rule; the box's
            // reading speaks when the box is left.
            mensajes.vistos.clear();
            sonda->setFocus(Qt::TabFocusReason);
            asentar();
            const QStringList rechazos = rechazosEntre(mensajes.vistos);
            const QString esperado = caso.porClase.value(clase);
            if (signoQuitado) {
                // What is left is a value: nothing refused, no sign shown (nothing left: the box holds what the
                // window had put in it, as it was).
                if ((!sinSigno.isEmpty() && !rechazos.isEmpty()) || caja->text().contains(QLatin1Char('-')))
                    fallos << como + QStringLiteral(": the sign dropped, yet shown \"%1\" and [%2]")
                                         .arg(caja->text(), mensajes.vistos.join(QStringLiteral(" | ")));
            } else if (esperado.startsWith(QLatin1Char('!'))) {
                if (rechazos != QStringList{esperado.mid(1)})
                    fallos << como + QStringLiteral(": shown \"%1\" and [%2] instead of the refusal %3")
                                         .arg(caja->text(), mensajes.vistos.join(QStringLiteral(" | ")), esperado);
                else if (!caja->hasFocus())
                    fallos << como + QStringLiteral(": refused, but the focus did not go back to the box");
            } else if (!rechazos.isEmpty() || caja->text() != esperado) {
                fallos << como + QStringLiteral(": shown \"%1\" and [%2] instead of \"%3\"")
                                     .arg(caja->text(), mensajes.vistos.join(QStringLiteral(" | ")), esperado);
            }
            devolver(caja, original, sonda);
            mensajes.vistos.clear();
        }
    }
}

void Recorrido::cajaSigno(QWidget *ventana, QLineEdit *caja, QLineEdit *sonda, Mensajes &mensajes, const QString &donde)
{
    const Kind clase = typedbox::kindOf(caja);
    const QString clave = ventana->objectName() + QLatin1Char('.') + caja->objectName();
    const QString nombreCaja = nombreDeCaja(donde, caja);
    AlAlcance alcance(caja, ventana);
    asentar();
    const QString original = caja->text();
    cajas[clase] += 1;
    caminadas.insert(clave);
    const QString menos5 = QStringLiteral("-5");
    QMap<bool, bool> negativo;  // typed, pasted: the box took minus five
    for (const bool pegado : {false, true}) {
        const QString como = nombreCaja + (pegado ? QStringLiteral(": \"-5\" pasted") : QStringLiteral(": \"-5\" typed"));
        caja->setFocus(Qt::TabFocusReason);
        asentar();
        if (!caja->hasFocus()) {
            fallos << como + QStringLiteral(": the box takes no focus");
            continue;
        }
        meter(caja, menos5, pegado);
        const bool signoEnCaja = caja->text().contains(QLatin1Char('-'));
        mensajes.vistos.clear();
        sonda->setFocus(Qt::TabFocusReason);
        asentar();
        const QStringList rechazos = rechazosEntre(mensajes.vistos);
        negativo[pegado] = rechazos.isEmpty() && caja->text().startsWith(QLatin1Char('-'));
        if (!negativo[pegado]) {
            // No minus five: the key dropped the sign (a typed "-5" is 5, nothing refused), or the box refused
            // the text with its message, the focus back on it.
            if (!signoEnCaja && !pegado) {
                if (!rechazos.isEmpty())
                    fallos << como + QStringLiteral(": the sign dropped, yet refused [%1]").arg(rechazos.join(QStringLiteral(" | ")));
            } else if (rechazos != QStringList{rechazoDelNegativo(clase)}) {
                fallos << como + QStringLiteral(": shown \"%1\" and [%2] instead of the refusal \"%3\"")
                                     .arg(caja->text(), mensajes.vistos.join(QStringLiteral(" | ")), rechazoDelNegativo(clase));
            } else if (!caja->hasFocus()) {
                fallos << como + QStringLiteral(": refused, but the focus did not go back to the box");
            }
        }
        devolver(caja, original, sonda);
        mensajes.vistos.clear();
    }
    // Typed and pasted text read alike.
    if (negativo.value(false) != negativo.value(true))
        fallos << nombreCaja + QStringLiteral(": minus five %1 typed but %2 pasted")
                                   .arg(negativo.value(false) ? QStringLiteral("taken") : QStringLiteral("not taken"),
                                        negativo.value(true) ? QStringLiteral("taken") : QStringLiteral("not taken"));
    if (negativo.value(false) || negativo.value(true)) {
        const QString porque = porQueConSigno(ventana->objectName(), caja->objectName());
        conSigno.insert(clave, porque);
        if (porque.isEmpty())
            fallos << nombreCaja + QStringLiteral(": takes a value below zero, and the program means no such value there");
    }
}

void Recorrido::entradaFecha(QWidget *ventana, QLineEdit *caja, OpcEntrada *entrada, QLineEdit *sonda,
                             Mensajes &mensajes, const QString &donde)
{
    // A masked input ("__/__/____") is filled through its control, which raises no change for it; an unmasked
    // date box takes the separators as typed.
    const bool mascara = !caja->inputMask().isEmpty();
    const auto texto = [&] { return entrada ? entrada->Text() : caja->text(); };
    const auto fijar = [&](const QString &t) {
        if (entrada)
            entrada->setText(t);
        else
            caja->setText(t);
    };
    AlAlcance alcance(caja, ventana);
    asentar();
    const QString original = texto();
    fechas += 1;
    struct Clic {
        const char *nombre;
        bool parcial;  // the box holds "15/04/" when it is clicked (after a first click has entered it)
        bool alFinal;  // clicked near the right end, else in the middle
    };
    const QList<Clic> clics = {{"empty, clicked in the middle", false, false},
                               {"empty, clicked near the end", false, true},
                               {"partly filled, clicked in the middle", true, false},
                               {"partly filled, clicked near the end", true, true}};
    for (const Clic &clic : clics) {
        const QString como = QStringLiteral("%1.%2 (date, %3)").arg(donde, entrada ? entrada->objectName() : caja->objectName(),
                                                                    QString::fromLatin1(clic.nombre));
        const QPoint punto(clic.alFinal ? caja->width() - 4 : caja->width() / 2, caja->height() / 2);
        sonda->setFocus(Qt::TabFocusReason);
        asentar();
        fijar(QString());
        QTest::mouseClick(caja, Qt::LeftButton, Qt::NoModifier, punto);
        asentar();
        if (!caja->hasFocus()) {
            fallos << como + QStringLiteral(": the click gives the box no focus");
            continue;
        }
        QString tecleado = mascara ? QStringLiteral("15042008") : QStringLiteral("15/04/2008");
        if (clic.parcial) {
            // Whatever the window does as the box is entered, the box now holds part of a date and is clicked.
            fijar(QStringLiteral("15/04/"));
            QTest::mouseClick(caja, Qt::LeftButton, Qt::NoModifier, punto);
            asentar();
            tecleado = QStringLiteral("2008");
        }
        QTest::keyClicks(caja, tecleado);
        if (texto() != QLatin1String("15/04/2008"))
            fallos << como + QStringLiteral(": typing \"%1\" shows \"%2\"").arg(tecleado, texto());
        fijar(original);
        sonda->setFocus(Qt::TabFocusReason);
        asentar();
        fijar(original);
        mensajes.vistos.clear();
    }
}

}  // namespace

class TestCajas : public QObject {
    Q_OBJECT
private slots:
    void everyTypedBoxOfEveryWindowReadsTheSameTexts()
    {
        Recorrido recorrido;
        alMostrar = [&](QWidget *w, const QString &nombre) { recorrido.ventana(w->window(), nombre); };
        QCOMPARE(recorrerVentanas(), 0);
        alMostrar = nullptr;
        for (const QString &v : recorrido.ventanas)
            qInfo("%s", qPrintable(v));
        int total = 0;
        for (auto it = recorrido.cajas.cbegin(); it != recorrido.cajas.cend(); ++it) {
            qInfo("%s boxes: %d", qPrintable(nombreDe(it.key())), it.value());
            total += it.value();
        }
        qInfo("number boxes walked: %d in %d windows; date inputs walked: %d", total, int(recorrido.ventanas.size()),
              recorrido.fechas);
        for (const QString &f : recorrido.fallos)
            qWarning("%s", qPrintable(f));
        for (const Kind k : {Kind::Amount, Kind::Quantity, Kind::Percent, Kind::Whole, Kind::Discount})
            QVERIFY2(recorrido.cajas.value(k) > 0, qPrintable(QStringLiteral("no %1 box found").arg(nombreDe(k))));
        QVERIFY(recorrido.fechas > 10);
        QVERIFY2(recorrido.fallos.isEmpty(), qPrintable(QStringLiteral("%1 faults (listed above)").arg(recorrido.fallos.size())));
    }

    // "-5" typed and pasted into every number box: only the boxes of the table take it (typed and pasted alike);
    // every other box drops the typed sign and refuses the pasted text with its message, nothing taken.
    void aNumberBoxTakesASignOnlyWhereAValueMayBeNegative()
    {
        Recorrido recorrido;
        recorrido.soloSignos = true;
        alMostrar = [&](QWidget *w, const QString &nombre) { recorrido.ventana(w->window(), nombre); };
        QCOMPARE(recorrerVentanas(), 0);
        alMostrar = nullptr;
        int total = 0;
        for (const int n : recorrido.cajas)
            total += n;
        qInfo("number boxes walked: %d in %d windows; boxes that take a sign: %d", total, int(recorrido.ventanas.size()),
              int(recorrido.conSigno.size()));
        for (auto it = recorrido.conSigno.cbegin(); it != recorrido.conSigno.cend(); ++it)
            qInfo("takes a sign: %s: %s", qPrintable(it.key()), qPrintable(it.value()));
        // Each box of the table is still there and still takes a sign.
        for (const ConSigno &c : cajasConSigno()) {
            for (const QString &caja : c.cajas) {
                const QString clave = c.ventana + QLatin1Char('.') + caja;
                if (!recorrido.caminadas.contains(clave))
                    recorrido.fallos << clave + QStringLiteral(": in the table of signs, but no such number box was walked");
                else if (!recorrido.conSigno.contains(clave))
                    recorrido.fallos << clave + QStringLiteral(": in the table of signs, but it takes no sign");
            }
        }
        for (const QString &f : recorrido.fallos)
            qWarning("%s", qPrintable(f));
        QVERIFY(total > 50);
        QVERIFY2(recorrido.fallos.isEmpty(), qPrintable(QStringLiteral("%1 faults (listed above)").arg(recorrido.fallos.size())));
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    pantallaDe1024x768();
    QApplication app(argc, argv);
    TestCajas test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cajas.moc"
