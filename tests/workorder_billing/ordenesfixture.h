// What the work-order billing tests share: a program folder with the list's entry registered, a fixed today,
// quick ways to put clients, vehicles and orders into the file, and reading printed documents back.
#pragma once

#include "aplicacion.h"
#include "clients/registro.h"
#include "database.h"
#include "fixture.h"
#include "form.h"
#include "menu.h"
#include "numeracion.h"
#include "opcentrada.h"
#include "programa.h"
#include "render.h"
#include "reports/registro.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "workorder_billing/registro.h"
#include "workorders/registro.h"

#include <QProcess>
#include <QtTest>

// What an order carries besides its number, date, client, vehicle and net amount.
struct DatosOrden {
    QString factura = QStringLiteral("No");
    QString interna = QStringLiteral("No");
    bool presupuesto = false;
    QString albaran = QStringLiteral("No");
};

struct OrdenesFixture {
    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;

    // Today is 15 April 2008 for every numbering: prefixes FR08/04/ and AL08/04/.
    static QDate hoy() { return QDate(2008, 4, 15); }

    void iniciar()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        numeracion::setHoy(hoy());
        OpcEntrada::setHoy(hoy());
        NumFacturasODT = QStringLiteral("FR&Año&/&Mes&/&");
        NumAlbaranesODT = QStringLiteral("AL&Año&/&Mes&/&");
        registrarInformes();
        registrarClientes();
        registrarOrdenes();
        registrarFacturacionOrdenes();
        menu = form<Menu>();
        menu->Show();
    }

    void terminar()
    {
        Menu::borrarAcciones();
        FormRegistry::clear();
        Database::closeAll();
        numeracion::setHoy(QDate());
        OpcEntrada::setHoy(QDate());
        programa.reset();
    }

    std::shared_ptr<Database> db() const { return Database::open(programa->databasePath()); }
    QVariant valor(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p); }
    int cuenta(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p).toInt(); }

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
    void linea(const QString &nodt, const QString &texto)
    {
        db()->execute(QStringLiteral("insert into TrabajosRealizadosODT (NODT, TRealizado) values (?, ?)"), {nodt, texto});
    }

    static bool esInforme(const modal::Prompt &p) { return p.kind == modal::Prompt::Report || p.kind == modal::Prompt::Print; }
    // A report request answered by rendering it to a PDF file read back with pdftotext.
    ScriptedModal::Responder aPdf(QString &texto, const QString &nombre)
    {
        const QString pdf = programa->folder() + QLatin1Char('/') + nombre + QStringLiteral(".pdf");
        const QString ruta = programa->databasePath();
        return [pdf, ruta, &texto](const modal::Prompt &p) {
            report::Report r = report::Report::run(p.text, ruta, p.detail);
            r.renderToPdf(pdf);
            QProcess proc;
            proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            proc.waitForFinished(20000);
            texto = QString::fromUtf8(proc.readAllStandardOutput());
            return modal::Answer{modal::Ok, QString()};
        };
    }
};
