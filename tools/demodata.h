// Demonstration and benchmark data: fills a database file made from the template "Nueva" with a plausible
// Spanish workshop, the same data every time for the same options.
#pragma once

#include <QDate>
#include <QString>

struct DemoDataOptions {
    // Clients, coded 0001, 0002, ... from the first free code on.
    int clients = 200;
    // Vehicles per client on average (between one less and one more than the rounded figure each).
    double vehiclesPerClient = 2.0;
    // The rest of a working office: company data (when none is stored yet), departments, families,
    // warehouses, suppliers, articles, staff, insurers with their tow-truck tariff.
    bool catalogues = true;
    // Months of documents up to the reference date: work orders with their jobs, labour, materials and free
    // lines; counter sales; invoices of both with their payments; purchases; tow-truck service reports for the
    // insurers, priced from their tariff rows. Needs the catalogues.
    int documentMonths = 3;
    // The "today" of the generated data; the current date when not valid.
    QDate referenceDate;
    quint32 seed = 2008;

    // A file after years of use: when set, the whole period holds this many documents of each kind, spread
    // evenly over its working days, and the catalogues this many rows (0: a small workshop, its documents at
    // the daily rates of its number of clients and its catalogues of a few rows).
    int workOrders = 0;
    int counterSales = 0;
    int purchaseLines = 0;
    int receipts = 0;
    int towReports = 0;
    int freeInvoices = 0;
    int commissionInvoices = 0;
    int articles = 0;
    int suppliers = 0;
    int staff = 0;
    int insurers = 0;
};

// The options of a workshop's file after six and a half years: 100 000 clients with two vehicles each;
// 100 000 work orders, counter sales, purchase lines, receipts and tow-truck reports; 200 000 articles; free and
// commission invoices, suppliers, staff and insurers in proportion; up to the given day.
DemoDataOptions largeFileOptions(const QDate &today);

// How many rows of each kind were added.
struct DemoDataCounts {
    int clients = 0;
    int vehicles = 0;
    int articles = 0;
    int workOrders = 0;
    int workOrderInvoices = 0;
    int counterSales = 0;
    int counterSaleInvoices = 0;
    int payments = 0;
    int purchaseLines = 0;
    int towReports = 0;
    int towReportLines = 0;
    int receipts = 0;
    int freeInvoices = 0;
    int commissionInvoices = 0;
};

// Adds the data to the database file at dbPath in one transaction: on failure nothing is added. Throws
// DbError when the file cannot be opened, is not a database of this program, or a write fails.
DemoDataCounts generateDemoData(const QString &dbPath, const DemoDataOptions &options = {});
