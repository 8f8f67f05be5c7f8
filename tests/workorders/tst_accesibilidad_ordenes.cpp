// Every box of the work-order windows can be found by assistive technology: a label names it (its buddy) or it
// carries an accessible name, and every button without a caption has one.
#include "aplicacion.h"
#include "busquedaodts.h"
#include "database.h"
#include "fixture.h"
#include "frmimprodt.h"
#include "menu.h"
#include "odts.h"
#include "programa.h"
#include "registro.h"
#include "scriptedmodal.h"
#include "settings.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

class TestAccesibilidadOrdenes : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> programa;

    // The boxes of a window that no label names and that have no accessible name of their own.
    static QStringList sinNombre(QWidget *ventana)
    {
        QSet<const QWidget *> conEtiqueta;
        for (QLabel *l : ventana->findChildren<QLabel *>())
            if (l->buddy())
                conEtiqueta.insert(l->buddy());
        QStringList faltan;
        const auto nombrado = [&](QWidget *w) {
            if (!w->accessibleName().isEmpty() || conEtiqueta.contains(w))
                return true;
            // A box inside a composite control is named by the control.
            for (QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
                if (!p->accessibleName().isEmpty() || conEtiqueta.contains(p))
                    return true;
            return false;
        };
        for (QWidget *w : ventana->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(ventana))
                continue;
            const bool caja = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
            // The editor inside an editable combo box or spin box belongs to it.
            if (caja && qobject_cast<QLineEdit *>(w)
                && (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
                continue;
            if (caja && !nombrado(w))
                faltan << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
            if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->text().isEmpty() && !nombrado(w))
                faltan << QStringLiteral("button %1").arg(w->objectName());
        }
        return faltan;
    }

private slots:
    void init()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        loadedForm<Menu>()->setPanelRuta(RutaBD);
        auto db = Database::open(programa->databasePath());
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA', '1A')"));
        db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (1, '1234-BCD', 'SEAT', 'IBIZA')"));
        db->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, Id_Coche, NFactura) values ('ODT/0001', '2024-09-23', 1, 1, 'No')"));
    }

    void cleanup()
    {
        FormRegistry::clear();
        Database::closeAll();
        programa.reset();
    }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"ODTS", "FrmImprODT", "BusquedaODTS"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Menu *menu = form<Menu>();
        QStringList faltan;
        if (ventana == QLatin1String("ODTS")) {
            QVERIFY(AbrirOdtExistente(QStringLiteral("ODT/0001"), menu, PestanaOdt::OrdenTrabajo));
            ODTS *e = form<ODTS>();
            for (int t = 0; t < e->SSTab1->count(); ++t) {
                e->SSTab1->setCurrentIndex(t);
                faltan += sinNombre(e);
            }
            e->Guardado = true;
        } else {
            Form *w = ventana == QLatin1String("FrmImprODT") ? static_cast<Form *>(form<FrmImprODT>())
                                                              : static_cast<Form *>(form<BusquedaODTS>());
            w->LlamadoDesde = menu;
            w->Show();
            faltan = sinNombre(w);
        }
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
    }
};

QTEST_MAIN(TestAccesibilidadOrdenes)
#include "tst_accesibilidad_ordenes.moc"
