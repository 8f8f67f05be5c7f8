// The work-order windows on a screen of 1 024 x 768: each one is whole on the screen and centred, its buttons show
// their captions, its lists their columns' titles without scrolling sideways, and the editor's operator and
// department lists show a long name whole. Set TALLER_CAPTURAS to a folder to keep a picture of each window.
#include "facturacionodt.h"
#include "flexgrid.h"
#include "listodt.h"
#include "odts.h"
#include "ordenesfixture.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The staff and departments of a small workshop, and longer names that its lists show: one typed, one a staff
// member's department that is not among the departments with a price.
const QString OperarioCorto = QStringLiteral("PEPE MECANICO");
const QString OperarioLargo = QStringLiteral("FRANCISCO JAVIER MARTINEZ GOMEZ");
const QString DepartamentoLargo = QStringLiteral("MANTENIMIENTO MOTOS");  // its window takes 20 characters

// What of the window does not show whole: widgets outside the screen or the window, buttons narrower than their
// caption, grid columns whose title needs the list scrolled sideways.
QStringList cortado(QWidget *w)
{
    QStringList out;
    const QRect pantalla = w->screen()->availableGeometry();
    const QRect ventana(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!pantalla.contains(w->frameGeometry()))
        out << QStringLiteral("window %1 outside the screen %2").arg(QDebug::toString(w->frameGeometry()), QDebug::toString(pantalla));
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!qobject_cast<QAbstractButton *>(c) && !qobject_cast<QLabel *>(c) && !qobject_cast<QLineEdit *>(c)
            && !qobject_cast<QComboBox *>(c) && !qobject_cast<QAbstractItemView *>(c) && !qobject_cast<QGroupBox *>(c))
            continue;
        if (qobject_cast<QLineEdit *>(c) && qobject_cast<QComboBox *>(c->parentWidget()))
            continue;  // a combo box's own editor
        const QString nombre = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
        if (!ventana.contains(r) || !pantalla.contains(r))
            out << nombre + QStringLiteral(" cut at ") + QDebug::toString(r);
        if (auto *b = qobject_cast<QPushButton *>(c); b && !b->text().isEmpty()
            && b->fontMetrics().horizontalAdvance(b->text()) + 8 > b->width())
            out << nombre + QStringLiteral(" shows part of \"") + b->text() + QLatin1Char('"');
        if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty() && !l->wordWrap()
            && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
            out << nombre + QStringLiteral(" shows part of \"") + l->text() + QLatin1Char('"');
        if (auto *g = qobject_cast<FlexGrid *>(c)) {
            const QHeaderView *h = g->horizontalHeader();
            for (int col = 0; col < h->count(); ++col) {
                if (h->isSectionHidden(col) || h->sectionSize(col) == 0)
                    continue;
                if (h->sectionPosition(col) + h->sectionSize(col) > g->viewport()->width())
                    out << nombre + QStringLiteral(" column %1 (%2) past the list's edge").arg(col).arg(g->TextMatrix(0, col));
            }
        }
    }
    return out;
}

// How far the window stands from being centred on the screen, in pixels (horizontally, vertically).
QPoint descentrado(QWidget *w)
{
    const QRect pantalla = w->screen()->availableGeometry();
    const QRect marco = w->frameGeometry();
    return QPoint((marco.left() - pantalla.left()) - (pantalla.right() - marco.right()),
                  (marco.top() - pantalla.top()) - (pantalla.bottom() - marco.bottom()));
}

void captura(QWidget *w, const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("TALLER_CAPTURAS");
    if (!carpeta.isEmpty())
        w->grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
}

}  // namespace

class TestPantallaOrdenes : public QObject {
    Q_OBJECT
    OrdenesFixture f;
    int ana = 0, cocheAna = 0;

    ListOdt *abrirLista()
    {
        f.menu->toolbarButton(QStringLiteral("List. ODT"))->click();
        return form<ListOdt>();
    }

private slots:
    void init()
    {
        f.iniciar();
        ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ MARTINEZ DE LA FUENTE"), QStringLiteral("12345678Z"));
        cocheAna = f.vehiculo(ana, QStringLiteral("VOLKSWAGEN"), QStringLiteral("PASSAT VARIANT"), QStringLiteral("1234ABC"));
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 1234.5);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 99999.99);
        f.db()->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('ODT/00001', 'REVISION')"));
        f.db()->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, Departamento) values ('01', ?, ?)"),
                        {OperarioCorto, DepartamentoLargo});
        f.db()->execute(QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('CHAPA', 25), ('MECANICA', 30)"));
    }
    void cleanup() { f.terminar(); }

    void theScreenIs1024By768()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    }

    void windowIsWholeAndCentred_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"ODTS", "ListOdt", "UnifacturaODT", "MultiFacturaODT"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void windowIsWholeAndCentred()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = nullptr;
        if (ventana == QLatin1String("ODTS")) {
            QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/00001"), f.menu, WorkOrderTab::WorkOrder));
            w = form<ODTS>();
        } else {
            ListOdt *l = abrirLista();
            if (ventana == QLatin1String("ListOdt")) {
                w = l;
            } else if (ventana == QLatin1String("UnifacturaODT")) {
                script.answer(modal::No, QStringLiteral("¿Desea facturar todas las facturas pendientes para este cliente "
                                                        "o seleccionarlas manualmente?"));
                l->CmdFacturasPendientes->click();
                w = form<UnifacturaODT>();
            } else {
                l->CmdMultiFactura->click();
                w = form<MultiFacturaODT>();
            }
        }
        QVERIFY(w && w->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            if (tabs)
                tabs->setCurrentIndex(t);
            QCoreApplication::processEvents();
            captura(w, ventana + QString::number(t));
            const QStringList fuera = cortado(w);
            QVERIFY2(fuera.isEmpty(), qPrintable(ventana + QStringLiteral(": ") + fuera.join(QStringLiteral("; "))));
        }
        // Centred before it is shown, when its frame is not known yet: off by the frame at most.
        const QPoint d = descentrado(w);
        const QSize marco = w->frameGeometry().size() - w->size();
        QVERIFY2(qAbs(d.x()) <= marco.width() && qAbs(d.y()) <= marco.height(),
                 qPrintable(QStringLiteral("%1 off centre by %2, %3").arg(ventana).arg(d.x()).arg(d.y())));
        if (auto *e = qobject_cast<ODTS *>(w))
            e->Guardado = true;
        script.clear();
    }

    // Every caption beside a box in the list reads on one line, as one label: no word wrapping, no run of blanks
    // that shows it as two ("Proximo | nº factura:"), the whole text shown, level with its box.
    void captionsBesideBoxesReadOnOneLine()
    {
        ScriptedModal script;
        ListOdt *l = abrirLista();
        QVERIFY(l && l->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(l));
        int vistas = 0;
        for (int t = 0; t < l->SSTab1->count(); ++t) {
            l->SSTab1->setCurrentIndex(t);
            QCoreApplication::processEvents();
            for (QLabel *e : l->findChildren<QLabel *>()) {
                if (!e->isVisible() || !e->buddy() || e->text().isEmpty())
                    continue;
                ++vistas;
                const QString texto = e->text();
                QVERIFY2(!e->wordWrap(), qPrintable(texto));
                QVERIFY2(!texto.contains(QLatin1String("  ")), qPrintable(QLatin1Char('"') + texto + QLatin1Char('"')));
                QVERIFY2(e->fontMetrics().horizontalAdvance(texto) <= e->contentsRect().width(), qPrintable(texto));
                QVERIFY2(e->height() < 2 * e->fontMetrics().height(), qPrintable(texto));
                const QRect caja(e->buddy()->mapTo(l, QPoint(0, 0)), e->buddy()->size());
                const QRect etiqueta(e->mapTo(l, QPoint(0, 0)), e->size());
                QVERIFY2(etiqueta.top() < caja.bottom() && caja.top() < etiqueta.bottom(), qPrintable(texto));
            }
        }
        qInfo("%d captions beside boxes", vistas);
        QVERIFY(vistas >= 2);
        script.clear();
    }

    // The labour line's operator and department show whole, also a name longer than those in the lists.
    void editorListsShowLongNamesWhole()
    {
        ScriptedModal script;
        QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/00001"), f.menu, WorkOrderTab::WorkOrder));
        ODTS *e = form<ODTS>();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        e->SSTab1->setCurrentIndex(1);
        e->Combo1->setCurrentIndex(0);
        e->Combo1_Click();
        QCOMPARE(e->ComboDepartamento->currentText(), DepartamentoLargo);
        e->Combo1->setEditText(OperarioLargo);
        QCoreApplication::processEvents();
        captura(e, QStringLiteral("ODTS-operario"));
        for (QComboBox *c : {e->Combo1, e->ComboDepartamento}) {
            const QLineEdit *texto = c->lineEdit();
            QVERIFY2(texto->fontMetrics().horizontalAdvance(c->currentText()) + 4 <= texto->width(),
                     qPrintable(QStringLiteral("%1: %2 px for %3 px of \"%4\"")
                                    .arg(c->objectName())
                                    .arg(texto->width())
                                    .arg(texto->fontMetrics().horizontalAdvance(c->currentText()))
                                    .arg(c->currentText())));
        }
        e->Guardado = true;
        script.verifyDone();
    }
};

// The program's screen is 1 024 x 768: the offscreen platform is given one of that size.
TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    QTemporaryDir carpeta;
    const QString config = carpeta.filePath(QStringLiteral("pantalla.json"));
    QFile json(config);
    if (!json.open(QIODevice::WriteOnly))
        return 1;
    json.write(R"({"screens": [{"name": "taller", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    json.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPantallaOrdenes prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_pantallaordenes.moc"
