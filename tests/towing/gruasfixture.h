// What the tow-truck tests share: a program folder with every entry registered, a fixed today (prefix PG04/),
// an insurer 7 "ALLIANZ" with a tariff row whose values all differ, quick ways to store clients, vehicles and
// reports, and the printed report read back as text.
#pragma once

#include "programamenu.h"
#include "catalogues/registration.h"
#include "clients/registration.h"
#include "counter_sales/registration.h"
#include "partesgrua.h"
#include "reports/registration.h"
#include "settings.h"
#include "towing/registration.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

struct GruasFixture : ProgramaConMenu {
    void iniciar()
    {
        prepararPrograma();
        if (QTest::currentTestFailed())
            return;
        settings::loadConf();  // writes "conf.cfx" with the default patterns
        registrarYMostrar();
    }
    // The same program on another workstation's folder and file (see otropuesto.h), with the settings it wrote.
    void iniciarPuesto(const QString &carpeta, const QString &ruta)
    {
        prepararPuesto(carpeta, ruta);
        settings::loadConf();
        registrarYMostrar();
    }
    void registrarYMostrar()
    {
        NumPartes = QStringLiteral("PG&Mes&/&");
        registerReports();
        registerClients();
        registerCatalogues();
        registerCounterSales();
        registerTowing();
        mostrarMenu();
    }

    // Insurer 7 and its tariff row: every column a different value.
    void aseguradora(int id = 7, const QString &nombre = QStringLiteral("ALLIANZ"), bool conTarifa = true)
    {
        db()->execute(QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre) values (?, ?, ?)"),
                      {id, QString::number(id), nombre});
        if (!conTarifa)
            return;
        db()->execute(QStringLiteral(
                          "insert into Tarifas (Id_Ase, UTL, UTF, UFL, UFF, CTL, CTF, CFL, CFF, ITL, ITF, IFL, IFF, PTL, PTF, "
                          "PFL, PFF, SLTL, SLTF, SLFL, SLFF, KLTL, KLTF, KLFL, KLFF, P1, P2, Espera, Rescate, Deposito) "
                          "values (?, 40, 50, 60, 70, 80, 90, 100, 110, 20, 15, 25, 30, 1.1, 1.3, 1.5, 1.7, 120, 130, 140, 150, "
                          "0.9, 1.05, 1.15, 1.25, 25, 12.5, 30, 45, 12)"),
                      {id});
    }
    int cliente(const QString &nombre)
    {
        db()->execute(QStringLiteral("insert into Clientes (Codigo, NIF, Nombre, Direccion, Localidad, Provincia, CP, "
                                     "Telefono, Movil) values ('0001', '12345678Z', ?, 'C/ MAYOR 1', 'LORCA', 'MURCIA', "
                                     "'30800', '968000001', '600000001')"),
                      {nombre});
        return int(db()->lastInsertId());
    }
    int vehiculo(int idCli, const QString &matricula, const QString &marca, const QString &modelo, const QString &color)
    {
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo, color) values (?, ?, ?, ?, ?)"),
                      {idCli, matricula, marca, modelo, color});
        return int(db()->lastInsertId());
    }
    // A stored report with its lines (texto, cantidad, precio, importe).
    void parte(const QString &numero, const QString &fechaIso, const QString &compania, int idAse,
               const QString &cliente, const QString &factura = QStringLiteral("No"),
               const QList<QVariantList> &lineas = {})
    {
        db()->execute(QStringLiteral("insert into Partes (NParte, Referencia, Fecha, Compañia, Matricula, Marca, Modelo, "
                                     "Color, TipoVehiculo, NPoliza, Autor, TipoServicio, TipoSalida, Desde, Hasta, Km, "
                                     "TEspera, TRescate, DiasDeposito, Nombre, Direccion, Localidad, Provincia, CP, NIF, "
                                     "Telefono, Movil, Observaciones, NFactura, Id_Ase, IVA) values (?, 'REF-' || ?, ?, ?, "
                                     "'1234BCD', 'SEAT', 'IBIZA', 'ROJO', 'TURISMO', 'POL-1', 'PACO', 'LABORABLE', "
                                     "'CARRETERA', 'LORCA', 'MURCIA', '32', '01:30', '00:00', '2', ?, 'C/ MAYOR 1', 'LORCA', "
                                     "'MURCIA', '30800', '12345678Z', '968000001', '600000001', 'SIN NOVEDAD', ?, ?, '16')"),
                      {numero, numero, fechaIso, compania, cliente, factura, idAse});
        for (const QVariantList &l : lineas)
            db()->execute(QStringLiteral("insert into LineasPartes (NParte, Texto, Cantidad, Precio, Importe) values (?, ?, ?, ?, ?)"),
                          {numero, l.value(0), l.value(1), l.value(2), l.value(3)});
    }

    // The lines of a report as "Texto|Cantidad|Precio|Importe", amounts as plain numbers with a decimal comma.
    QStringList lineas(const QString &numero) const
    {
        QStringList out;
        for (const QVariantList &r : db()->rows(QStringLiteral("select Texto, Cantidad, Precio, Importe from LineasPartes "
                                                               "where NParte=? order by Id"),
                                                {numero}))
            out << QStringList{r.value(0).toString(), r.value(1).toString(), Decimal::fromVariant(r.value(2)).plain(),
                               Decimal::fromVariant(r.value(3)).plain()}
                       .join(QLatin1Char('|'));
        return out;
    }
    // The lines a report window holds (not stored until it is saved), in the same form.
    static QStringList lineasVentana(const PartesGrua *p)
    {
        QStringList out;
        for (const LineaParte &l : p->lineas())
            out << QStringList{l.Texto, l.Cantidad, l.Precio.plain(), l.Importe.plain()}.join(QLatin1Char('|'));
        return out;
    }
    QList<qlonglong> ids(const QString &numero) const
    {
        QList<qlonglong> out;
        for (const QVariantList &r : db()->rows(QStringLiteral("select Id from LineasPartes where NParte=? order by Id"), {numero}))
            out << r.value(0).toLongLong();
        return out;
    }

    // The insurer chosen as a user does: the list entry picked.
    static void elegirCompania(PartesGrua *p, const QString &nombre)
    {
        const int i = p->Combo1->findText(nombre);
        QVERIFY(i >= 0);
        p->Combo1->setCurrentIndex(i);
        emit p->Combo1->activated(i);
    }

    // What a report needs to generate its lines: the insurer, a car, a working day, a service in town.
    static void servicioUrbano(PartesGrua *p, const QString &compania = QStringLiteral("ALLIANZ"))
    {
        elegirCompania(p, compania);
        p->Combo2->setEditText(QStringLiteral("TURISMO"));
        p->Combo3->setEditText(QStringLiteral("LABORABLE"));
        p->Combo4->setEditText(QStringLiteral("URBANA"));
    }
};
