#include "comprobardb.h"
#include "indexes.h"

#include "application.h"
#include "database.h"
#include "jetsql.h"
#include "modal.h"
#include "schemaupgrade.h"
#include "settings.h"
#include "wordindex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

bool ComprobarCampo(const QString &ruta, const QString &tabla, const QString &campo)
{
    int posicion;
    if (campo == QLatin1String("Id_Proveedor"))
        posicion = 10;
    else if (campo == QLatin1String("Total"))
        posicion = 6;
    else
        return false;
    try {
        const QStringList columnas = Database::open(ruta)->columnNames(tabla);
        return columnas.size() > posicion && columnas.at(posicion) == campo;
    } catch (const DbError &) {
        return false;
    }
}

void CrearConsulta(const QString &sql, const QString &nombre)
{
    try {
        auto db = Database::open(RutaBD);
        db->executeNative(QStringLiteral("CREATE VIEW %1 AS %2").arg(jetsql::quoteName(nombre), sql));
    } catch (const DbError &e) {
        modal::MsgBox(QStringLiteral("SQLite-->") + e.text, modal::OkOnly, QStringLiteral("Error"));
    }
}

namespace {

// The two columns that tell a file of this version, added as they always were when the template could not bring
// them (a program folder without "Nueva"), so that "Se ha actualizado" is only said of a file that has them.
void addTarvex2007Columns()
{
    const bool proveedor = ComprobarCampo(RutaBD, QStringLiteral("Articulos"), QStringLiteral("Id_Proveedor"));
    const bool total = ComprobarCampo(RutaBD, QStringLiteral("Facturas"), QStringLiteral("Total"));
    if (proveedor && total)
        return;
    auto db = Database::open(RutaBD);
    UserAction action;
    {
        Database::Action writing(db);
        if (!proveedor)
            db->execute(QStringLiteral("ALTER TABLE Articulos ADD Id_Proveedor integer"));
        if (!total)
            db->execute(QStringLiteral("ALTER TABLE Facturas ADD Total double"));
        writing.commit();
    }
    action.commit();
    if (UserAction::nested())
        UserAction::storeNow();
}

}  // namespace

bool checkAndUpgrade()
{
    const bool proveedor = ComprobarCampo(RutaBD, QStringLiteral("Articulos"), QStringLiteral("Id_Proveedor"));
    const bool total = ComprobarCampo(RutaBD, QStringLiteral("Facturas"), QStringLiteral("Total"));
    const bool preguntar = !proveedor || !total;
    if (preguntar) {
        const int respuesta = modal::MsgBox(
            QStringLiteral("La base de datos no está en fomato Tarvex 2007. ¿Desea actualizarla al nuevo formato?"),
            modal::YesNo);
        if (respuesta != modal::Yes) {
            modal::MsgBox(QStringLiteral("Para utilizar Tarvex 2007 debe Actualizar la Base de Datos"), modal::Critical);
            QFile::remove(settings::rutaFile());
            endProgram();
            return false;
        }
    }
    // Those two columns are among what the file lacks of the template; whatever else it lacks (a table of a later
    // version) is added with them, without a question, as the start-up does.
    schemaupgrade::upgrade(RutaBD);
    if (preguntar)
        addTarvex2007Columns();
    addWordIndexIfMissing(RutaBD);
    createIndexesIfMissing(RutaBD);
    if (preguntar)
        modal::MsgBox(QStringLiteral("Se ha actualizado la base de datos."), modal::Information);
    return true;
}

bool addWordIndexIfMissing(const QString &ruta)
{
    try {
        auto db = Database::open(ruta);
        return wordindex::addMissing(db);
    } catch (const DbError &) {
        // Without the indexes the searches by a later word read every name: slower, with the same answer.
        return false;
    }
}

void createQueriesIfMissing()
{
    auto db = Database::open(RutaBD);
    if (db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")).toInt() != 0)
        return;
    CrearConsulta(QStringLiteral("SELECT Facturas.Id_Cli, Facturas.Fecha, Albaranes.Total, 'Fac' AS tipo FROM Facturas "
                                 "INNER JOIN Albaranes ON Facturas.Id_Fac = Albaranes.NFactura"),
                  QStringLiteral("ConFacAlb"));
    CrearConsulta(QStringLiteral("SELECT FacturasCoches.Id_Cli, FacturasCoches.Fecha, FacturasCoches.Total, 'Coch' AS tipo "
                                 "FROM FacturasCoches"),
                  QStringLiteral("ConFacCoches"));
    CrearConsulta(QStringLiteral("SELECT FacturasLibres.Id_Cli, FacturasLibres.Fecha, FacturasLibres.Total, 'Libr' AS tipo "
                                 "FROM FacturasLibres"),
                  QStringLiteral("ConFacLibres"));
    CrearConsulta(QStringLiteral("SELECT ODTS.Id_Cli, FacturasODT.Fecha, FacturasODT.Importe, 'Odt' AS tipo FROM ODTS "
                                 "INNER JOIN FacturasODT ON ODTS.NFactura = FacturasODT.NFactura"),
                  QStringLiteral("ConFacOdt"));
    CrearConsulta(QStringLiteral("select * from ConFacAlb union select * from ConFacCoches union select * from "
                                 "ConFacLibres UNION select * from ConFacOdt"),
                  QStringLiteral("ConUnion"));
}

bool isWorkshopDatabase(const QString &ruta, QString *motivo)
{
    // Checked before the file is opened for work (which may change its journal mode): a file that is refused is left
    // as it was, with nothing new beside it.
    return isWorkshopDatabase(ruta, Database::peek(ruta), motivo);
}

bool isWorkshopDatabase(const QString &ruta, const Database::Peek &vista, QString *motivo)
{
    static const char *const tablas[] = {"Clientes", "Vehiculos", "ODTS", "Articulos", "Facturas", "DatosEmpresa"};
    auto falta = [motivo](const char *tabla) {
        if (motivo)
            *motivo = QStringLiteral("falta la tabla %1").arg(QString::fromLatin1(tabla));
        return false;
    };
    if (!vista.database) {
        if (motivo)
            *motivo = QFileInfo(ruta).exists() ? vista.why
                                               : QStringLiteral("No se encuentra el fichero %1").arg(QDir::toNativeSeparators(ruta));
        return false;
    }
    if (vista.known) {
        for (const char *tabla : tablas)
            if (!vista.tables.contains(QString::fromLatin1(tabla), Qt::CaseInsensitive))
                return falta(tabla);
    }
    try {
        auto db = Database::open(ruta);
        for (const char *tabla : tablas) {
            if (!db->hasTable(QString::fromLatin1(tabla))) {
                Database::close(ruta);
                return falta(tabla);
            }
        }
        return true;
    } catch (const DbError &e) {
        if (motivo)
            *motivo = e.text;
        return false;
    }
}

QString chooseDatabaseToOpen()
{
    const QString elegido = modal::OpenFileName(QStringLiteral("Abrir base de datos"),
                                                QStringLiteral("Archivos Tarvex (*.tvx)|*.tvx"));
    if (!elegido.endsWith(QLatin1String(".tvx"), Qt::CaseSensitive))
        return QString();
    // ruta names the file only once it has opened as a database of the workshop.
    QString motivo;
    if (!isWorkshopDatabase(elegido, &motivo)) {
        modal::MsgBox(QStringLiteral("No se puede abrir la base de datos %1:\n%2").arg(QDir::toNativeSeparators(elegido), motivo),
                      modal::Critical);
        return QString();
    }
    if (!settings::writeRuta(elegido)) {
        modal::MsgBox(QStringLiteral("No se puede guardar la ruta de la base de datos en %1")
                          .arg(QDir::toNativeSeparators(settings::rutaFile())),
                      modal::Critical);
        return QString();
    }
    return elegido;
}
