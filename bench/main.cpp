// The benchmark program: "taller_bench NAME" runs one benchmark, no argument runs them all.
//   datos       the data layer at 100 000 clients
//   busquedas [CLIENTS]  the search windows at that size, or at CLIENTS clients with two vehicles each (with the staff search)
//   operarios   the staff search alone
//   informes    the report engine
//   grid        the flex grid on 10 000 rows
//   odt         a work order of 200 lines opened and saved
//   ventas      the sales list and batch invoicing at 100 000 sales
//   articulos   the article picker alone
//   cobros      the collections manager, the invoice lists and the receipt list at 100 000 invoices
//   compras     the supplier search, the purchase list and the article lookup at 100 000 rows
//   diario      the journal modes compared (WAL against the rollback journal)
//   facturacion the work-order list searches and batch invoicing at 100 000 work orders
//   gruas       the tow-truck report list, window and generator at 100 000 reports
//   acciones [FILE] [--antes BENCH]  the client window's actions and the work order it starts, warm and cold, on
//               the large file and its second shape, beside another build's; not part of the run of all
//   grande [FILE]  every document list, batch invoicing, start-up and memory on the generator's large file
//               (kept at FILE when given); not part of the run of all
//   apertura FILE [FILE...] [--vueltas N]  the opening of each file as each kind of workstation meets it, when
//               nothing fails; not part of the run of all
//   copias [FILE] [ROUNDS]  the backup and the compaction of the large file (FILE when given), warm and cold, as
//               the program does them, as the starting build did and the engine's own work alone; not part of
//               the run of all
#include "app.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>

int runDataBench();
int runSearchBench(int clients);
int runStaffSearchBench();
int runArticlePickerBench();
int runReportBench();
int runGridBench(int argc, char **argv);
int runOdtBench();
int runVentasBench();
int runCollectionsBench();
int runPurchaseBench();
int runJournalBench();
int runFacturacionOdtBench();
int runGruasBench();
int runGrandeBench(const QString &fichero);
int runGrandeChild(const char *which);
int runCopiasBench(const QString &fichero, int vueltas);
int runAccionesBench(const QStringList &args);
int runAccionesChild(const char *which);
int runAperturaBench(const QStringList &args);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As the program starts: the modules tell the data layer what it needs of them (the word index its tables).
    app::registerModules();
    const char *which = argc > 1 ? argv[1] : "";
    if (std::strncmp(which, "grande-", 7) == 0)
        return runGrandeChild(which);
    if (std::strncmp(which, "acciones-", 9) == 0)
        return runAccionesChild(which);
    if (std::strcmp(which, "acciones") == 0)
        return runAccionesBench(QCoreApplication::arguments().mid(2));
    if (std::strcmp(which, "grande") == 0)
        return runGrandeBench(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (std::strcmp(which, "apertura") == 0)
        return runAperturaBench(QCoreApplication::arguments().mid(2));
    if (std::strcmp(which, "copias") == 0)
        return runCopiasBench(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(), argc > 3 ? std::atoi(argv[3]) : 3);
    int rc = 0;
    if (!*which || std::strcmp(which, "datos") == 0)
        rc |= runDataBench();
    if (!*which || std::strcmp(which, "busquedas") == 0)
        rc |= runSearchBench(std::strcmp(which, "busquedas") == 0 && argc > 2 ? std::atoi(argv[2]) : 100000);
    if (!*which || std::strcmp(which, "busquedas") == 0 || std::strcmp(which, "operarios") == 0)
        rc |= runStaffSearchBench();
    if (!*which || std::strcmp(which, "busquedas") == 0 || std::strcmp(which, "articulos") == 0)
        rc |= runArticlePickerBench();
    if (!*which || std::strcmp(which, "informes") == 0)
        rc |= runReportBench();
    if (!*which || std::strcmp(which, "ventas") == 0)
        rc |= runVentasBench();
    if (!*which || std::strcmp(which, "compras") == 0)
        rc |= runPurchaseBench();
    if (!*which || std::strcmp(which, "diario") == 0)
        rc |= runJournalBench();
    if (!*which || std::strcmp(which, "gruas") == 0)
        rc |= runGruasBench();
    if (!*which || std::strcmp(which, "grid") == 0) {
        char *args[] = {argv[0], nullptr};
        rc |= runGridBench(1, args);
    }
    if (!*which || std::strcmp(which, "odt") == 0)
        rc |= runOdtBench();
    if (!*which || std::strcmp(which, "cobros") == 0)
        rc |= runCollectionsBench();

    if (!*which || std::strcmp(which, "facturacion") == 0)
        rc |= runFacturacionOdtBench();
    return rc;
}
