// The client window's list, its first free code and the place of a client found or saved, read from the file's
// indexes: on files of every kind (empty, one client, codes with gaps, codes that are not numbers, with and without
// a code whose value only Val reads, a million clients) they are what the plain statements give: the list sorted by
// SQLite itself by Val without an index, and the first free code found by trying every number against every code.
#include "application.h"
#include "clientes.h"
#include "database.h"
#include "datacontrol.h"
#include "clientlist.h"
#include "programa.h"
#include "recordset.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <sqlite3.h>

namespace {

// A file: the codes of its clients in the order they are stored (a null QString stores NULL), or, for `millon`,
// a million clients made by the engine itself.
struct Fichero {
    QStringList codigos;
    int millon = 0;
};

}  // namespace

Q_DECLARE_METATYPE(Fichero)

class TestListaClientes : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    // The rowids of the clients in the plain statement's order: SQLite's own sort, no index used.
    QList<qint64> listaPlana()
    {
        QList<qint64> ids;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db()->handle(), "select Id_Cli from Clientes NOT INDEXED order by Val(Codigo) asc", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.append(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return ids;
    }

    // The first free code as the window found it before: every code read, every number tried from 1.
    QString codigoLibrePlano()
    {
        QSet<QString> usados;
        for (const QVariantList &f : db()->rows(QStringLiteral("select Codigo from Clientes")))
            usados.insert(f.value(0).toString());
        qlonglong numero = 1;
        while (usados.contains(QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'))))
            ++numero;
        return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
    }

    void llenar(const Fichero &f)
    {
        auto base = db();
        UserAction accion;
        for (const QString &c : f.codigos)
            base->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values (?, 'CLIENTE', 'X')"),
                          {c.isNull() ? QVariant() : QVariant(c)});
        if (f.millon > 0) {
            // Codes 0001 to the million with every 99 991st number left out, and every 5 000th client a word for a
            // code (the first free code is 5000); no names, so that the index of words has nothing to do.
            base->executeNative(QStringLiteral(
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO Clientes (Codigo, NIF) SELECT CASE WHEN i % 5000 = 0 THEN 'CLT' || i "
                                    "ELSE printf('%04d', i) END, 'X' FROM n WHERE i % 99991 <> 0")
                                    .arg(f.millon));
        }
        accion.commit();
    }

    Clientes *abrir()
    {
        Clientes *w = form<Clientes>();
        w->Show();
        return w;
    }

    static qint64 idActual(Clientes *w)
    {
        const Recordset *rs = w->AdodcClientes->recordset();
        return rs->hasCurrent() ? rs->Fields(QStringLiteral("Id_Cli")).toLongLong() : -1;
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        mostrarMenu(true);
    }

    void cleanup() { terminar(); }

    void listaYCodigos_data()
    {
        QTest::addColumn<Fichero>("fichero");
        QTest::addColumn<QString>("guardado");  // the code a new client is saved with

        QTest::newRow("vacío") << Fichero{} << QString();
        QTest::newRow("una fila") << Fichero{{QStringLiteral("0001")}} << QString();
        QTest::newRow("códigos con huecos")
            << Fichero{{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0004"), QStringLiteral("12"),
                        QStringLiteral("0007"), QStringLiteral("0013"), QStringLiteral("0009"), QStringLiteral("0010")}}
            << QStringLiteral("0012");
        QTest::newRow("todos de 0001 a 9999") << Fichero{[] {
            QStringList c;
            for (int i = 9999; i >= 1; --i)
                c << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            return c;
        }()} << QString();
        QTest::newRow("códigos que no son números, leídos en el índice")
            << Fichero{{QStringLiteral("ABC"), QStringLiteral("0003"), QStringLiteral(" 7"), QStringLiteral("-3"),
                        QStringLiteral("12AB"), QStringLiteral("0001"), QStringLiteral(""), QString(), QStringLiteral("0002 "),
                        QStringLiteral("00004"), QStringLiteral("+8"), QStringLiteral("0005"), QStringLiteral("0005"),
                        QStringLiteral("x0001"), QStringLiteral("X0001"), QStringLiteral("xyz"), QStringLiteral("0004"),
                        QStringLiteral("1 2"), QStringLiteral("- 6"), QStringLiteral("+-5"), QStringLiteral("0x10"),
                        QStringLiteral("\t9"), QStringLiteral("1\n3"), QStringLiteral("-0"), QStringLiteral("999999999999999"),
                        QStringLiteral("12,5"), QStringLiteral("Ñ7"), QStringLiteral("ñ7"), QStringLiteral("sk1"),
                        QStringLiteral("SK1")}}
            << QStringLiteral("X0001");
        QTest::newRow("códigos que no son números, uno que solo Val lee")
            << Fichero{{QStringLiteral("ABC"), QStringLiteral("0003"), QStringLiteral(" 7"), QStringLiteral("-3"),
                        QStringLiteral("1e3"), QStringLiteral("2d1"), QStringLiteral("12AB"), QStringLiteral("0001"),
                        QStringLiteral(""), QString(), QStringLiteral("0002 "), QStringLiteral("00004"),
                        QStringLiteral("1.5"), QStringLiteral("+8"), QStringLiteral("1e999"), QStringLiteral("0005"),
                        QStringLiteral("0005"), QStringLiteral("c0001"), QStringLiteral("C0001"), QStringLiteral("xyz"),
                        QStringLiteral("0004"), QStringLiteral("99999999999999999999"), QStringLiteral("1 2"),
                        QStringLiteral("\r5"), QStringLiteral("1e-400"), QStringLiteral("0.30"), QStringLiteral(".3")}}
            << QStringLiteral("C0001");
        QTest::newRow("un millón de clientes") << Fichero{{}, 1000000} << QStringLiteral("0500");
    }

    // The list's rows and order, the first free code, a client chosen by the search and a client saved.
    void listaYCodigos()
    {
        QFETCH(Fichero, fichero);
        QFETCH(QString, guardado);
        QElapsedTimer reloj;
        reloj.start();
        llenar(fichero);
        if (fichero.millon)
            qInfo("a million clients made in %lld ms", reloj.elapsed());
        const QList<qint64> plana = listaPlana();
        const QString libre = codigoLibrePlano();
        const bool raro = QString::fromUtf8(QTest::currentDataTag()).contains(QStringLiteral("solo Val"));
        QCOMPARE(clientlist::order(*db()) == QLatin1String("Val(Codigo)"), raro);
        QCOMPARE(clientlist::firstFreeCode(*db()), libre);

        Clientes *w = abrir();
        Recordset *rs = w->AdodcClientes->recordset();
        QCOMPARE(rs->RecordCount(), int(plana.size()));
        const int idCol = rs->fieldIndex(QStringLiteral("Id_Cli"));
        // Every row of a small list; the first and last thousand of the million.
        for (int p = 1; p <= plana.size(); ++p) {
            if (plana.size() > 20000 && p > 1000 && p <= plana.size() - 1000)
                p = int(plana.size()) - 1000 + 1;
            QCOMPARE(rs->value(p, idCol).toLongLong(), plana.at(p - 1));
        }

        // The search's choice lands on the client, at its place in the list.
        QList<int> muestra;
        for (int i = 0; i < plana.size(); i += std::max<int>(1, int(plana.size()) / 40))
            muestra << i;
        if (!plana.isEmpty())
            muestra << int(plana.size()) - 1;
        for (int i : std::as_const(muestra)) {
            QVERIFY(w->showClient(plana.at(i)));
            QCOMPARE(rs->AbsolutePosition(), i + 1);
            QCOMPARE(idActual(w), plana.at(i));
        }
        QVERIFY(!w->showClient(-5));

        // The place of the first client with each code of a small file, letter case aside, as Find gives it.
        if (plana.size() < 100) {
            for (const QString &codigo : fichero.codigos + QStringList{QStringLiteral("NINGUNO")}) {
                if (codigo.isNull())
                    continue;
                QString literal = codigo;
                literal.replace(QLatin1Char('\''), QLatin1String("''"));
                bool hay = false;
                try {
                    hay = rs->Find(QStringLiteral("Codigo = '%1'").arg(literal), Recordset::FromFirst);
                } catch (const DbError &) {
                    continue;  // a criterion Find cannot read (a line feed, an empty text)
                }
                QCOMPARE(clientlist::codePosition(*db(), codigo), hay ? rs->AbsolutePosition() : 0);
            }
        }

        // "Nuevo" proposes the first free code; "Cancelar" shows the first client again.
        w->CmdNuevo->click();
        QCOMPARE(w->TxtCodigo->text(), libre);
        w->CmdCancelar->click();
        QCOMPARE(idActual(w), plana.isEmpty() ? -1 : plana.first());

        // A new client saved becomes current: the first client of the list with its code, letter case aside.
        w->CmdNuevo->click();
        if (!guardado.isEmpty())
            w->TxtCodigo->setText(guardado);
        const QString codigo = w->TxtCodigo->text();
        w->txtNombre->setText(QStringLiteral("NUEVO"));
        w->TxtNif->setText(QStringLiteral("12345678Z"));
        w->CmdGuardar->click();
        const QList<qint64> despues = listaPlana();
        QCOMPARE(w->AdodcClientes->recordset()->RecordCount(), int(despues.size()));
        int esperado = -1;
        for (int i = 0; i < despues.size() && esperado < 0; ++i) {
            const QString c = valor(QStringLiteral("select Codigo from Clientes where Id_Cli = ?"), {despues.at(i)}).toString();
            if (c.compare(codigo, Qt::CaseInsensitive) == 0)
                esperado = i;
        }
        QVERIFY(esperado >= 0);
        QCOMPARE(w->AdodcClientes->recordset()->AbsolutePosition(), esperado + 1);
        QCOMPARE(idActual(w), despues.at(esperado));
        QCOMPARE(clientlist::codePosition(*db(), codigo), esperado + 1);
        w->Unload();
    }

    // Moving away from a new client's row drops it and moves in the whole list, as from the first client.
    void moverDesdeUnClienteNuevo_data()
    {
        QTest::addColumn<int>("boton");
        QTest::addColumn<int>("posicion");
        QTest::newRow("primero") << 0 << 1;
        QTest::newRow("anterior") << 1 << 1;
        QTest::newRow("siguiente") << 2 << 2;
        QTest::newRow("último") << 3 << 5;
    }

    void moverDesdeUnClienteNuevo()
    {
        QFETCH(int, boton);
        QFETCH(int, posicion);
        llenar(Fichero{{QStringLiteral("0005"), QStringLiteral("0001"), QStringLiteral("0004"), QStringLiteral("0002"),
                        QStringLiteral("0003")}});
        const QList<qint64> plana = listaPlana();
        Clientes *w = abrir();
        w->CmdNuevo->click();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("0006"));
        w->KewlButtons1[boton]->click();
        QCOMPARE(w->AdodcClientes->recordset()->RecordCount(), 5);
        QCOMPARE(w->AdodcClientes->recordset()->AbsolutePosition(), posicion);
        QCOMPARE(idActual(w), plana.at(posicion - 1));
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Clientes")), 5);
        w->Unload();
    }
};

TALLER_TEST_MAIN(TestListaClientes)
#include "tst_listaclientes.moc"
