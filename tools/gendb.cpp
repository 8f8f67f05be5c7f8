// Makes a database file full of demonstration data: a copy of the template "Nueva" filled by the generator.
//   gendb OUTPUT.tvx --clients N [--demo] [--vehicles-per-client X] [--date YYYY-MM-DD] [--seed N] [--nueva PATH]
//   gendb OUTPUT.tvx --large [--shape 2] [--date YYYY-MM-DD] [--seed N] [--nueva PATH]
// Without --demo only clients and their vehicles are added; with it also the company data, the catalogues and
// three months of documents up to the date (today by default). --large makes the file of a workshop after six and
// a half years (largeFileOptions: 100 000 clients, 100 000 documents of each main kind, 200 000 articles).
// --shape 2 gives that file a second shape: three work orders in five belong to 200 clients (300 each, on one vehicle
// of theirs), one client in fifty has a code that is not a number ("C0050"), which leaves its number free, one in
// fifty a code without its leading zeros ("57"), and one in a thousand the code of the client before it.
#include "demodata.h"
#include "platform/data/database.h"
#include "system.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <sqlite3.h>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: gendb OUTPUT.tvx --clients N [--demo] [--vehicles-per-client X] [--date YYYY-MM-DD]\n"
                 "             [--seed N] [--nueva PATH]\n"
                 "       gendb OUTPUT.tvx --large [--shape 2] [--date YYYY-MM-DD] [--seed N] [--nueva PATH]\n");
    return 2;
}

QString findTemplate(const QString &given)
{
    if (!given.isEmpty())
        return given;
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(QStringLiteral("Nueva")), here.filePath(QStringLiteral("../programa/Nueva"))}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return here.filePath(QStringLiteral("Nueva"));
}

// The second shape of the large file (see above), made over the generated file.
bool segundaForma(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(os::enginePath(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const char *sql =
        "BEGIN;"
        // Orders gathered on the first vehicle of each of 200 clients whose codes become words.
        "CREATE TEMP TABLE pocos AS SELECT min(Id_Veh) AS Id_Veh, Id_Cli, 0 AS k FROM Vehiculos"
        " WHERE Id_Cli % 50 = 0 AND Id_Cli <= 10000 GROUP BY Id_Cli;"
        "UPDATE temp.pocos SET k = (SELECT count(*) FROM temp.pocos p WHERE p.Id_Cli < temp.pocos.Id_Cli);"
        "UPDATE ODTS SET Id_Coche = p.Id_Veh, Id_Cli = p.Id_Cli FROM temp.pocos p"
        " WHERE ODTS.Id_ODT % 5 < 3 AND p.k = (ODTS.Id_ODT / 5) % (SELECT count(*) FROM temp.pocos);"
        "DROP TABLE temp.pocos;"
        "UPDATE Clientes SET Codigo = 'C' || Codigo WHERE Id_Cli % 50 = 0;"
        "UPDATE Clientes SET Codigo = CAST(CAST(Codigo AS INTEGER) AS TEXT) WHERE Id_Cli % 50 = 7;"
        "UPDATE Clientes SET Codigo = (SELECT c.Codigo FROM Clientes c WHERE c.Id_Cli = Clientes.Id_Cli - 1)"
        " WHERE Id_Cli % 1000 = 3;"
        "COMMIT;";
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "gendb: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    QString output, nueva;
    DemoDataOptions options;
    options.clients = -1;
    options.catalogues = false;
    options.documentMonths = 0;
    bool large = false;
    int shape = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--clients") && hasValue) {
            options.clients = args.at(++i).toInt(&ok);
        } else if (a == QLatin1String("--vehicles-per-client") && hasValue) {
            options.vehiclesPerClient = args.at(++i).toDouble(&ok);
        } else if (a == QLatin1String("--date") && hasValue) {
            options.referenceDate = QDate::fromString(args.at(++i), Qt::ISODate);
            ok = options.referenceDate.isValid();
        } else if (a == QLatin1String("--seed") && hasValue) {
            options.seed = args.at(++i).toUInt(&ok);
        } else if (a == QLatin1String("--nueva") && hasValue) {
            nueva = args.at(++i);
        } else if (a == QLatin1String("--shape") && hasValue) {
            shape = args.at(++i).toInt(&ok);
            ok = ok && (shape == 1 || shape == 2);
        } else if (a == QLatin1String("--large")) {
            large = true;
        } else if (a == QLatin1String("--demo")) {
            options.catalogues = true;
            options.documentMonths = 3;
        } else if (!a.startsWith(QLatin1String("--")) && output.isEmpty()) {
            output = a;
        } else {
            ok = false;
        }
        if (!ok)
            return usage();
    }
    if (large) {
        const DemoDataOptions given = options;
        options = largeFileOptions(given.referenceDate);
        options.seed = given.seed;
    }
    if (output.isEmpty() || options.clients < 0 || (shape != 1 && !large))
        return usage();

    const QString source = findTemplate(nueva);
    if (!QFileInfo::exists(source)) {
        std::fprintf(stderr, "gendb: template not found: %s\n", qPrintable(source));
        return 1;
    }
    if (QFileInfo::exists(output) && !QFile::remove(output)) {
        std::fprintf(stderr, "gendb: cannot replace %s\n", qPrintable(output));
        return 1;
    }
    if (!QFile::copy(source, output)) {
        std::fprintf(stderr, "gendb: cannot copy %s to %s\n", qPrintable(source), qPrintable(output));
        return 1;
    }
    QFile::setPermissions(output, QFile::permissions(output) | QFile::WriteOwner);

    QElapsedTimer timer;
    timer.start();
    try {
        const DemoDataCounts n = generateDemoData(output, options);
        std::printf("%s: %d clients, %d vehicles, %d articles, %d work orders (%d invoiced), %d counter sales "
                    "(%d invoiced), %d payments, %d purchase lines, %d receipts, %d free and %d commission invoices, "
                    "%d tow-truck reports in %lld ms\n",
                    qPrintable(output), n.clients, n.vehicles, n.articles, n.workOrders, n.workOrderInvoices,
                    n.counterSales, n.counterSaleInvoices, n.payments, n.purchaseLines, n.receipts, n.freeInvoices,
                    n.commissionInvoices, n.towReports, timer.elapsed());
        if (shape == 2) {
            if (!segundaForma(output)) {
                QFile::remove(output);
                return 1;
            }
            std::printf("%s: second shape made, %lld ms in all\n", qPrintable(output), timer.elapsed());
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "gendb: %s\n", qPrintable(e.text));
        QFile::remove(output);
        return 1;
    }
    return 0;
}
