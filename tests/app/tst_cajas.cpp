// Every box of the program that a number or a date is typed into, found in the windows themselves as the walk of
// every window opens them (the walk the screenshots are made with): each number box reads the same texts, typed
// key by key and pasted, as the one reading of its kind says, showing back the value it will store or refusing
// the text with its kind's message; each date input clicked with the mouse takes the digits typed next.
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

// Every message a number box refuses a text with.
QStringList refusals()
{
    QStringList r;
    for (const QString &m : {NoNumero, NoPorcentaje, NoEntero, NoDescuento})
        r << m.mid(1);
    return r;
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

// The walk's findings.
struct Recorrido {
    QSet<QWidget *> vistas;
    QStringList fallos;
    QMap<Kind, int> cajas;  // number boxes walked by kind
    int fechas = 0;         // date inputs walked
    QStringList ventanas;   // "window: boxes" for the record

    void ventana(QWidget *ventana, const QString &nombre);
    void cajaNumero(QWidget *ventana, QLineEdit *caja, QLineEdit *sonda, Mensajes &mensajes, const QString &donde);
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
    for (QLineEdit *c : numeros)
        cajaNumero(ventana, c, sonda, mensajes, donde);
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
    const QString nombreCaja = donde + QLatin1Char('.') + caja->objectName() + QStringLiteral(" (") + nombreDe(clase)
                               + QLatin1Char(')');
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
            caja->selectAll();
            if (pegado) {
                QApplication::clipboard()->setText(caso.texto);
                QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(caja, caso.texto);
            }
            // What a window says of a text as it changes (a payment day beyond 31) is its own rule; the box's
            // reading speaks when the box is left.
            mensajes.vistos.clear();
            sonda->setFocus(Qt::TabFocusReason);
            asentar();
            // The box's refusals; a window's own message on the value shown back (a payment day beyond 31) may
            // come as well.
            QStringList rechazos;
            for (const QString &m : mensajes.vistos)
                if (refusals().contains(m))
                    rechazos << m;
            const QString esperado = caso.porClase.value(clase);
            if (esperado.startsWith(QLatin1Char('!'))) {
                if (rechazos != QStringList{esperado.mid(1)})
                    fallos << como + QStringLiteral(": shown \"%1\" and [%2] instead of the refusal %3")
                                         .arg(caja->text(), mensajes.vistos.join(QStringLiteral(" | ")), esperado);
                else if (!caja->hasFocus())
                    fallos << como + QStringLiteral(": refused, but the focus did not go back to the box");
            } else if (!rechazos.isEmpty() || caja->text() != esperado) {
                fallos << como + QStringLiteral(": shown \"%1\" and [%2] instead of \"%3\"")
                                     .arg(caja->text(), mensajes.vistos.join(QStringLiteral(" | ")), esperado);
            }
            // The box as it was, and left once more so that nothing of this text stays behind.
            caja->setText(original);
            sonda->setFocus(Qt::TabFocusReason);
            asentar();
            caja->setText(original);
            mensajes.vistos.clear();
        }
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
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    pantallaDe1024x768();
    QApplication app(argc, argv);
    TestCajas test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cajas.moc"
