// What the work-order billing tests share: a program folder with the list's entry registered, a fixed today,
// quick ways to put clients, vehicles and orders into the file, and reading printed documents back.
#pragma once

#include "../workorders/centimos.h"
#include "programamenu.h"
#include "clients/registration.h"
#include "reports/registration.h"
#include "settings.h"
#include "workorder_billing/registration.h"
#include "workorders/registration.h"

#include <QTest>

// What an order carries besides its number, date, client, vehicle and net amount.
struct DatosOrden {
    QString factura = QStringLiteral("No");
    QString interna = QStringLiteral("No");
    bool presupuesto = false;
    QString albaran = QStringLiteral("No");
};

struct OrdenesFixture : ProgramaConMenu {
    // Today is 15 April 2008 for every numbering: prefixes FR08/04/ and AL08/04/.
    void iniciar()
    {
        prepararPrograma();
        if (QTest::currentTestFailed())
            return;
        registrarEntradas();
    }
    // Another workstation on the folder and file of a test (otropuesto.h), ready as iniciar() leaves the test itself.
    void iniciarPuesto(const QString &carpeta, const QString &ruta)
    {
        prepararPuesto(carpeta, ruta);
        registrarEntradas();
    }
    void registrarEntradas()
    {
        NumFacturasODT = QStringLiteral("FR&Año&/&Mes&/&");
        NumAlbaranesODT = QStringLiteral("AL&Año&/&Mes&/&");
        registerReports();
        registerClients();
        registerWorkOrders();
        registerWorkOrderBilling();
        mostrarMenu();
    }

    int cliente(const QString &codigo, const QString &nombre, const QString &nif = QString())
    {
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values (?, ?, ?)"), {codigo, nombre, nif});
        return int(db()->lastInsertId());
    }
    int vehiculo(int idCli, const QString &marca, const QString &modelo, const QString &matricula)
    {
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Marca, Modelo, Matricula) values (?, ?, ?, ?)"),
                      {idCli, marca, modelo, matricula});
        return int(db()->lastInsertId());
    }
    using Orden = DatosOrden;
    int orden(const QString &nodt, const QString &fechaIso, int idCli, int idVeh, double nominal, const DatosOrden &o = DatosOrden())
    {
        db()->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, Id_Coche, Nominal, NFactura, Interna, "
                                     "Presupuesto, NAlbaran, Kilometros) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1000)"),
                      {nodt, fechaIso, idCli, idVeh, nominal, o.factura, o.interna, o.presupuesto ? 1 : 0, o.albaran});
        return int(db()->lastInsertId());
    }
    // Ends the test as terminar() does, failing it when a document the program made holds a fraction of a cent
    // (see centimos.h); `salvo` names invoices the test put there as an older file holds them.
    void terminarAlCentimo(const QStringList &salvo = {})
    {
        terminar([&] { return importesConFraccionDeCentimo(*db(), salvo); });
    }
    void linea(const QString &nodt, const QString &texto)
    {
        db()->execute(QStringLiteral("insert into TrabajosRealizadosODT (NODT, TRealizado) values (?, ?)"), {nodt, texto});
    }
};
