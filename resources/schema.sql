-- The tables and saved queries of a new database file (the template "Nueva").
--
-- Windows read and write most rows by column position on "select *" record sets, so the column order of
-- every table below is part of the schema: never reorder columns, only append.
--
-- Declared types carry the kind of value, which the data layer reads to convert what it stores and shows:
--   INTEGER PRIMARY KEY AUTOINCREMENT  autonumber: the table's rowid, assigned by the database
--   INTEGER                            whole number
--   DOUBLE                             number with decimals
--   MONEY                              currency amount, stored rounded to 4 decimals
--   AMOUNTTEXT                         an amount kept as text with a point as decimal separator
--   TEXT COLLATE NOCASE                text, compared without regard to case
--   DATE                               date, stored as ISO text 'YYYY-MM-DD'
--   YESNO                              yes/no, stored as 1/0
-- Document-number columns hold the text 'No' while the document does not exist.

-- Counter-sale headers: one row per delivery note.
CREATE TABLE Albaranes (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_Alb      TEXT COLLATE NOCASE,
    Fecha       DATE,
    Libre1      TEXT COLLATE NOCASE,
    Id_Cli      INTEGER,
    NFactura    TEXT COLLATE NOCASE DEFAULT 'No',
    Notas       TEXT COLLATE NOCASE,
    Suma        AMOUNTTEXT,
    Libre2      TEXT COLLATE NOCASE,
    Libre3      TEXT COLLATE NOCASE,
    Nominal     AMOUNTTEXT,
    Iva         AMOUNTTEXT,
    Libre4      TEXT COLLATE NOCASE,
    Total       AMOUNTTEXT
);

-- Warehouses (article locations); articles refer to them by name.
CREATE TABLE Almacenes (
    Id_Alm      INTEGER PRIMARY KEY AUTOINCREMENT,
    Almacen     TEXT COLLATE NOCASE,
    Campo2      TEXT COLLATE NOCASE
);

-- Articles. StockInicial is the current stock.
CREATE TABLE Articulos (
    Id_Art       INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo       TEXT COLLATE NOCASE,
    Nombre       TEXT COLLATE NOCASE,
    Referencia   TEXT COLLATE NOCASE,
    PrecioVenta  MONEY,
    Descuento    INTEGER DEFAULT 0,
    StockMinimo  INTEGER,
    Almacen      TEXT COLLATE NOCASE,
    Familia      TEXT COLLATE NOCASE,
    StockInicial DOUBLE DEFAULT 0,
    Id_Proveedor INTEGER
);

-- Insurers.
CREATE TABLE Aseguradoras (
    Id_Ase         INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo         TEXT COLLATE NOCASE,
    Nombre         TEXT COLLATE NOCASE,
    NIF            TEXT COLLATE NOCASE,
    Referencia     TEXT COLLATE NOCASE,
    CodigoContable TEXT COLLATE NOCASE,
    Direccion      TEXT COLLATE NOCASE,
    Localidad      TEXT COLLATE NOCASE,
    Provincia      TEXT COLLATE NOCASE,
    CP             TEXT COLLATE NOCASE,
    Telefono       TEXT COLLATE NOCASE,
    Movil          TEXT COLLATE NOCASE,
    Fax            TEXT COLLATE NOCASE,
    Notas          TEXT COLLATE NOCASE
);

-- Clients. Apellido1 holds the trade or company name.
CREATE TABLE Clientes (
    Id_Cli         INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo         TEXT COLLATE NOCASE,
    NIF            TEXT COLLATE NOCASE,
    Nombre         TEXT COLLATE NOCASE,
    Apellido1      TEXT COLLATE NOCASE,
    Apellido2      TEXT COLLATE NOCASE,
    Direccion      TEXT COLLATE NOCASE,
    Localidad      TEXT COLLATE NOCASE,
    Provincia      TEXT COLLATE NOCASE,
    CP             TEXT COLLATE NOCASE,
    Telefono       TEXT COLLATE NOCASE,
    Movil          TEXT COLLATE NOCASE,
    Fax            TEXT COLLATE NOCASE,
    Email          TEXT COLLATE NOCASE,
    CodigoContable TEXT COLLATE NOCASE,
    Descuento      INTEGER DEFAULT 0,
    Forma_Pago     TEXT COLLATE NOCASE,
    NumeroCuenta   TEXT COLLATE NOCASE,
    Banco          TEXT COLLATE NOCASE,
    Sucursal       TEXT COLLATE NOCASE,
    FechaAlta      DATE,
    Observaciones  TEXT COLLATE NOCASE,
    DiaDePago      INTEGER
);

-- Payments received against a work-order or counter-sale invoice number.
CREATE TABLE Cobros (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Reservado   TEXT COLLATE NOCASE,
    NFactura    TEXT COLLATE NOCASE,
    Fecha       DATE,
    Cantidad    MONEY
);

-- Commission-invoice headers.
CREATE TABLE Comisiones (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Reservado   TEXT COLLATE NOCASE,
    NFactura    TEXT COLLATE NOCASE,
    Id_Cli      INTEGER,
    Fecha       DATE,
    Suma        MONEY,
    Iva         MONEY,
    Retencion   MONEY,
    Resto       MONEY
);

-- The one row of company data.
CREATE TABLE DatosEmpresa (
    Nombre      TEXT COLLATE NOCASE,
    Titular     TEXT COLLATE NOCASE,
    Nif         TEXT COLLATE NOCASE,
    Direccion   TEXT COLLATE NOCASE,
    CP          TEXT COLLATE NOCASE,
    Localidad   TEXT COLLATE NOCASE,
    Provincia   TEXT COLLATE NOCASE,
    Telefono    TEXT COLLATE NOCASE,
    Fax         TEXT COLLATE NOCASE,
    IVA         TEXT COLLATE NOCASE,
    Registro    TEXT COLLATE NOCASE
);

-- Purchase lines; a purchase entry is the set of rows sharing NEntrada.
CREATE TABLE Entradas (
    Id_Ent      INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_Pro      INTEGER,
    Id_Art      INTEGER,
    Cantidad    DOUBLE,
    Descuento   INTEGER DEFAULT 0,
    NEntrada    TEXT COLLATE NOCASE,
    Fecha       DATE,
    NAlbaran    TEXT COLLATE NOCASE,
    Precio      MONEY
);

-- Counter-sale invoices; the sales they cover carry Id_Fac in Albaranes.NFactura.
CREATE TABLE Facturas (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_Fac      TEXT COLLATE NOCASE,
    Id_Cli      INTEGER,
    Fecha       DATE,
    Importe     DOUBLE,
    Pagado      MONEY DEFAULT 0,
    Total       DOUBLE
);

-- Invoices of vehicle sales (kept for the client delete check and the listings).
CREATE TABLE FacturasCoches (
    NFactura    TEXT COLLATE NOCASE,
    Id_Cli      INTEGER,
    Fecha       DATE,
    Total       DOUBLE
);

-- Free invoices.
CREATE TABLE FacturasLibres (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Fecha       DATE,
    NFactura    TEXT COLLATE NOCASE,
    Id_Cli      INTEGER,
    Suma        MONEY,
    Iva         MONEY,
    Total       MONEY,
    Reservado   TEXT COLLATE NOCASE,
    Dto         MONEY,
    TipoDto     DOUBLE,
    TipoIVA     DOUBLE
);

-- Work-order invoices; the orders they cover carry NFactura in ODTS.NFactura.
CREATE TABLE FacturasODT (
    Id_FAct     INTEGER PRIMARY KEY AUTOINCREMENT,
    NFactura    TEXT COLLATE NOCASE,
    Fecha       DATE,
    Nominal     MONEY,
    Iva         MONEY,
    Libre1      TEXT COLLATE NOCASE,
    Libre2      TEXT COLLATE NOCASE,
    Importe     MONEY,
    Pagado      MONEY DEFAULT 0
);

-- Article families; articles refer to them by name.
CREATE TABLE Familias (
    Id_Fam      INTEGER PRIMARY KEY AUTOINCREMENT,
    Familia     TEXT COLLATE NOCASE,
    Campo2      TEXT COLLATE NOCASE
);

-- Free lines of a work order.
CREATE TABLE LineasLibresODT (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    nODT        TEXT COLLATE NOCASE,
    Referencia  TEXT COLLATE NOCASE,
    TextoLibre  TEXT COLLATE NOCASE,
    Unidades    DOUBLE,
    Precio      MONEY,
    Dto         INTEGER DEFAULT 0
);

-- Lines of a tow-truck report. Cantidad is text: it also holds durations such as 01:30.
CREATE TABLE LineasPartes (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    NParte      TEXT COLLATE NOCASE,
    Texto       TEXT COLLATE NOCASE,
    Cantidad    TEXT COLLATE NOCASE,
    Precio      MONEY,
    Importe     MONEY
);

-- Material lines of a work order; NArticulo is the article code.
CREATE TABLE MaterialesODT (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    NODT        TEXT COLLATE NOCASE,
    NArticulo   TEXT COLLATE NOCASE,
    Unidades    DOUBLE,
    Precio      MONEY,
    Dto         INTEGER DEFAULT 0,
    Descripcion TEXT COLLATE NOCASE,
    Libre1      TEXT COLLATE NOCASE
);

-- Work-order headers, also estimates and internal orders.
CREATE TABLE ODTS (
    Id_ODT        INTEGER PRIMARY KEY AUTOINCREMENT,
    NODT          TEXT COLLATE NOCASE,
    Fecha         DATE,
    FechaEntrega  DATE,
    Id_Cli        INTEGER,
    Id_Coche      INTEGER,
    Combustible   TEXT COLLATE NOCASE,
    Presupuesto   YESNO DEFAULT 0,
    Kilometros    INTEGER,
    Recoge        YESNO DEFAULT 0,
    Imprevisto    YESNO DEFAULT 0,
    Observaciones TEXT COLLATE NOCASE,
    NAlbaran      TEXT COLLATE NOCASE DEFAULT 'No',
    NFactura      TEXT COLLATE NOCASE DEFAULT 'No',
    NPresupuesto  TEXT COLLATE NOCASE DEFAULT 'No',
    Interna       TEXT COLLATE NOCASE DEFAULT 'No',
    Nominal       MONEY
);

-- Staff. Labour lines refer to a staff member by Codigo.
CREATE TABLE Operarios (
    Id_Ope       INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo       TEXT COLLATE NOCASE,
    Nombre       TEXT COLLATE NOCASE,
    NIF          TEXT COLLATE NOCASE,
    SS           TEXT COLLATE NOCASE,
    Direccion    TEXT COLLATE NOCASE,
    Localidad    TEXT COLLATE NOCASE,
    Provincia    TEXT COLLATE NOCASE,
    CP           TEXT COLLATE NOCASE,
    Telefono1    TEXT COLLATE NOCASE,
    Telefono2    TEXT COLLATE NOCASE,
    Movil        TEXT COLLATE NOCASE,
    Fecha_Nac    DATE,
    Fecha_Alta   DATE,
    Departamento TEXT COLLATE NOCASE,
    Categoria    TEXT COLLATE NOCASE,
    PrecioHora   DOUBLE,
    Notas        TEXT COLLATE NOCASE
);

-- Tow-truck service reports; the report window writes every column but Id and FechaFactura as text.
CREATE TABLE Partes (
    Id            INTEGER PRIMARY KEY AUTOINCREMENT,
    NParte        TEXT COLLATE NOCASE,
    Referencia    TEXT COLLATE NOCASE,
    Fecha         DATE,
    Compañia      TEXT COLLATE NOCASE,
    Matricula     TEXT COLLATE NOCASE,
    Marca         TEXT COLLATE NOCASE,
    Modelo        TEXT COLLATE NOCASE,
    Color         TEXT COLLATE NOCASE,
    TipoVehiculo  TEXT COLLATE NOCASE,
    NPoliza       TEXT COLLATE NOCASE,
    Autor         TEXT COLLATE NOCASE,
    TipoServicio  TEXT COLLATE NOCASE,
    TipoSalida    TEXT COLLATE NOCASE,
    Desde         TEXT COLLATE NOCASE,
    Hasta         TEXT COLLATE NOCASE,
    Km            TEXT COLLATE NOCASE,
    TEspera       TEXT COLLATE NOCASE,
    TRescate      TEXT COLLATE NOCASE,
    DiasDeposito  TEXT COLLATE NOCASE,
    Nombre        TEXT COLLATE NOCASE,
    Direccion     TEXT COLLATE NOCASE,
    Localidad     TEXT COLLATE NOCASE,
    Provincia     TEXT COLLATE NOCASE,
    CP            TEXT COLLATE NOCASE,
    NIF           TEXT COLLATE NOCASE,
    Telefono      TEXT COLLATE NOCASE,
    Movil         TEXT COLLATE NOCASE,
    Observaciones TEXT COLLATE NOCASE,
    NFactura      TEXT COLLATE NOCASE DEFAULT 'No',
    FechaFactura  DATE,
    Id_Ase        INTEGER,
    IVA           TEXT COLLATE NOCASE
);

-- Departments and their price per hour; other tables refer to a department by its name.
CREATE TABLE PreciosHora (
    Departamento TEXT COLLATE NOCASE,
    Precio       MONEY
);

-- Suppliers.
CREATE TABLE Proveedores (
    Id_Pro         INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo_Pro     TEXT COLLATE NOCASE,
    Nombre         TEXT COLLATE NOCASE,
    NIF            TEXT COLLATE NOCASE,
    CodigoContable TEXT COLLATE NOCASE,
    Direccion      TEXT COLLATE NOCASE,
    Localidad      TEXT COLLATE NOCASE,
    Provincia      TEXT COLLATE NOCASE,
    CP             TEXT COLLATE NOCASE,
    Telefono1      TEXT COLLATE NOCASE,
    Telefono2      TEXT COLLATE NOCASE,
    Fax            TEXT COLLATE NOCASE,
    Notas          TEXT COLLATE NOCASE
);

-- Bank receipts.
CREATE TABLE Recibos (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    NRecibo       TEXT COLLATE NOCASE,
    Fecha         DATE,
    Vto           DATE,
    Importe       DOUBLE,
    Id_cli        INTEGER,
    Banco         TEXT COLLATE NOCASE,
    Sucursal      TEXT COLLATE NOCASE,
    NCuenta       TEXT COLLATE NOCASE,
    NFactura      TEXT COLLATE NOCASE,
    Libre1        TEXT COLLATE NOCASE,
    Libre2        TEXT COLLATE NOCASE,
    Libre3        TEXT COLLATE NOCASE,
    ImporteLetras TEXT COLLATE NOCASE
);

-- Counter-sale lines. Id_Art is 0 for a line without stock control.
CREATE TABLE Salidas (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_Alb      TEXT COLLATE NOCASE,
    Id_Art      INTEGER DEFAULT 0,
    Descripcion TEXT COLLATE NOCASE,
    Cantidad    DOUBLE,
    Codigo      TEXT COLLATE NOCASE,
    Precio      DOUBLE,
    Dto         INTEGER DEFAULT 0
);

-- Commission-invoice lines.
CREATE TABLE SalidasComisiones (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    NFactura    TEXT COLLATE NOCASE,
    Concepto    TEXT COLLATE NOCASE,
    Unidades    DOUBLE,
    Precio      DOUBLE,
    Dto         INTEGER DEFAULT 0,
    Total       DOUBLE
);

-- Free-invoice lines.
CREATE TABLE SalidasLibres (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    NFactura    TEXT COLLATE NOCASE,
    Concepto    TEXT COLLATE NOCASE,
    Unidades    INTEGER,
    Precio      MONEY,
    Dto         INTEGER DEFAULT 0,
    Importe     MONEY
);

-- Tow-truck tariff of an insurer, one row per insurer, priced by position from column 3 on.
CREATE TABLE Tarifas (
    Id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_Ase      INTEGER,
    Campo2      TEXT COLLATE NOCASE,
    UTL DOUBLE DEFAULT 0, UTF DOUBLE DEFAULT 0, UFL DOUBLE DEFAULT 0, UFF DOUBLE DEFAULT 0,
    CTL DOUBLE DEFAULT 0, CTF DOUBLE DEFAULT 0, CFL DOUBLE DEFAULT 0, CFF DOUBLE DEFAULT 0,
    ITL DOUBLE DEFAULT 0, ITF DOUBLE DEFAULT 0, IFL DOUBLE DEFAULT 0, IFF DOUBLE DEFAULT 0,
    PTL DOUBLE DEFAULT 0, PTF DOUBLE DEFAULT 0, PFL DOUBLE DEFAULT 0, PFF DOUBLE DEFAULT 0,
    SLTL DOUBLE DEFAULT 0, SLTF DOUBLE DEFAULT 0, SLFL DOUBLE DEFAULT 0, SLFF DOUBLE DEFAULT 0,
    KLTL DOUBLE DEFAULT 0, KLTF DOUBLE DEFAULT 0, KLFL DOUBLE DEFAULT 0, KLFF DOUBLE DEFAULT 0,
    P1 DOUBLE DEFAULT 0, P2 DOUBLE DEFAULT 0,
    Espera DOUBLE DEFAULT 0, Rescate DOUBLE DEFAULT 0, Deposito DOUBLE DEFAULT 0
);

-- Labour lines of a work order; NOperario is the staff member's Codigo.
CREATE TABLE TrabajosRealizadosODT (
    Id           INTEGER PRIMARY KEY AUTOINCREMENT,
    NODT         TEXT COLLATE NOCASE,
    NOperario    TEXT COLLATE NOCASE,
    Departamento TEXT COLLATE NOCASE,
    TRealizado   TEXT COLLATE NOCASE,
    Fecha        DATE,
    TReal        DOUBLE,
    TFacturado   DOUBLE,
    Precio       DOUBLE,
    Dto          INTEGER DEFAULT 0
);

-- Jobs to do of a work order.
CREATE TABLE TrabajosRealizar_ODT (
    Id_Tr       INTEGER PRIMARY KEY AUTOINCREMENT,
    NODT        TEXT COLLATE NOCASE,
    Trabajo     TEXT COLLATE NOCASE
);

-- Vehicles; Id_Cli is the owner. Positions 14 and 15 are shown in the client's history tab.
CREATE TABLE Vehiculos (
    Id_Veh       INTEGER PRIMARY KEY AUTOINCREMENT,
    Id_Cli       INTEGER,
    Matricula    TEXT COLLATE NOCASE,
    Marca        TEXT COLLATE NOCASE,
    Modelo       TEXT COLLATE NOCASE,
    Color        TEXT COLLATE NOCASE,
    CodigoColor  TEXT COLLATE NOCASE,
    FechaVenta   DATE,
    NChasis      TEXT COLLATE NOCASE,
    NMotor       TEXT COLLATE NOCASE,
    CodigoLLave  TEXT COLLATE NOCASE,
    CodigoRadio  TEXT COLLATE NOCASE,
    TipoVehiculo TEXT COLLATE NOCASE,
    Kilometros   INTEGER,
    FechaITV     DATE,
    Notas        TEXT COLLATE NOCASE
);

-- Indexes for the searches (prefix matches on a column chosen by the user), the joins by document number
-- and the look-ups by key that the windows make. Text indexes take the column's NOCASE collation, so that
-- "=" and prefix "like" use them.
-- A document number is one document's: the header numbers are unique (a file made before this rule that holds
-- the same number twice keeps the plain index of that column until the duplicates are mended).
CREATE UNIQUE INDEX Albaranes_Id_Alb ON Albaranes (Id_Alb);
-- The collections manager's search by client reads the delivery notes of an invoice from the index alone.
-- In this index and the four like it below, the rowid (the Id column) comes second so that a look-up by the first
-- column gives its rows in the order they were stored, as an index of that column alone does.
CREATE INDEX Albaranes_NFactura ON Albaranes (NFactura, Id, Total);
CREATE INDEX Albaranes_Id_Cli ON Albaranes (Id_Cli);
CREATE INDEX Albaranes_Fecha ON Albaranes (Fecha);
CREATE INDEX Articulos_Codigo ON Articulos (Codigo);
-- The article picker's description search lists its matches in code order: the index holds every column the
-- list shows, so the matches are sorted without reading the table.
CREATE INDEX Articulos_Nombre ON Articulos (Nombre, Codigo, Familia, StockInicial, PrecioVenta, Descuento, StockMinimo);
CREATE INDEX Aseguradoras_Codigo ON Aseguradoras (Codigo);
CREATE INDEX Aseguradoras_Nombre ON Aseguradoras (Nombre);
CREATE INDEX Clientes_Codigo ON Clientes (Codigo);
-- The client window lists its clients by the value of their codes: the value as the engine reads a number at the
-- start of a text, once blanks, tabs and line feeds are taken out, which is the value of every code that is not
-- "raro" (below). The list, a move to a far client and the place of a client just saved are read from this index
-- instead of sorting every client.
CREATE INDEX Clientes_ValorCodigo ON Clientes (CAST(replace(replace(replace(ifnull(Codigo, ''), ' ', ''), char(9), ''), char(10), '') AS REAL));
-- The codes whose value that reading could tell otherwise (a decimal point, an exponent, a carriage return, a
-- vertical tab or a form feed, more than 15 characters): while one is stored the list is sorted as ever.
CREATE INDEX Clientes_CodigoRaro ON Clientes (Codigo) WHERE length(Codigo) > 15 OR Codigo GLOB '*[.eEdD]*' OR instr(Codigo, char(11)) OR instr(Codigo, char(12)) OR instr(Codigo, char(13));
-- The codes made of digits alone, by length: "Nuevo" counts how many numbers of a run are taken to find the first
-- free code.
CREATE INDEX Clientes_CodigoNumero ON Clientes (length(Codigo), Codigo) WHERE Codigo NOT GLOB '*[^0-9]*';
CREATE INDEX Clientes_NIF ON Clientes (NIF);
CREATE INDEX Clientes_Nombre ON Clientes (Nombre);
CREATE INDEX Clientes_Apellido1 ON Clientes (Apellido1);
CREATE INDEX Cobros_NFactura ON Cobros (NFactura);
CREATE UNIQUE INDEX Comisiones_NFactura ON Comisiones (NFactura);
CREATE INDEX Comisiones_Fecha ON Comisiones (Fecha);
CREATE INDEX Comisiones_Id_Cli ON Comisiones (Id_Cli);
CREATE INDEX Entradas_NEntrada ON Entradas (NEntrada);
CREATE INDEX Entradas_Id_Pro ON Entradas (Id_Pro);
CREATE INDEX Entradas_Id_Art ON Entradas (Id_Art);
CREATE INDEX Entradas_Fecha ON Entradas (Fecha);
CREATE INDEX Entradas_FechaTexto ON Entradas ((substr(Fecha, 9, 2) || '/' || substr(Fecha, 6, 2) || '/' || substr(Fecha, 1, 4)) COLLATE NOCASE);
CREATE UNIQUE INDEX Facturas_Id_Fac ON Facturas (Id_Fac);
-- A client's counter-sale invoices, with what the collections manager's search lists of them.
CREATE INDEX Facturas_Id_Cli ON Facturas (Id_Cli, Id, Fecha, Id_Fac, Pagado);
CREATE INDEX Facturas_Fecha ON Facturas (Fecha);
CREATE INDEX FacturasCoches_Id_Cli ON FacturasCoches (Id_Cli);
CREATE UNIQUE INDEX FacturasLibres_NFactura ON FacturasLibres (NFactura);
-- A client's free invoices, with what their list shows.
CREATE INDEX FacturasLibres_Id_Cli ON FacturasLibres (Id_Cli, Id, Fecha, NFactura, Total);
CREATE INDEX FacturasLibres_Fecha ON FacturasLibres (Fecha);
-- A work-order invoice by number, with what the collections manager's search lists of it.
CREATE INDEX FacturasODT_NFactura ON FacturasODT (NFactura, Id_FAct, Fecha, Importe, Pagado);
CREATE INDEX FacturasODT_Fecha ON FacturasODT (Fecha);
CREATE UNIQUE INDEX FacturasODT_Numero ON FacturasODT (NFactura);
CREATE INDEX LineasLibresODT_nODT ON LineasLibresODT (nODT);
-- A work-order number by its length: the greatest counter under a prefix is found among the longest numbers
-- first (here and in the header and the other three line tables), without reading every number.
CREATE INDEX LineasLibresODT_nODT_Largo ON LineasLibresODT (length(nODT), nODT);
CREATE INDEX LineasPartes_NParte ON LineasPartes (NParte);
CREATE INDEX MaterialesODT_NODT ON MaterialesODT (NODT);
CREATE INDEX MaterialesODT_NODT_Largo ON MaterialesODT (length(NODT), NODT);
CREATE INDEX MaterialesODT_NArticulo ON MaterialesODT (NArticulo);
CREATE UNIQUE INDEX ODTS_NODT ON ODTS (NODT);
CREATE INDEX ODTS_NODT_Largo ON ODTS (length(NODT), NODT);
-- A client's (a vehicle's) work orders with their invoice number, kind, number and date: the collections
-- manager's search by client, the work-order lists' filters and estimates, and the order of a list searched by
-- client or vehicle are answered from the index (the rowid Id_ODT second keeps a look-up's rows in the order they
-- were stored).
CREATE INDEX ODTS_Id_Cli ON ODTS (Id_Cli, Id_ODT, NFactura, Interna, NODT, Fecha);
CREATE INDEX ODTS_Id_Coche ON ODTS (Id_Coche, Id_ODT, NFactura, Interna, NODT, Fecha);
CREATE INDEX ODTS_NFactura ON ODTS (NFactura);
CREATE INDEX ODTS_NFactura_Id_Cli ON ODTS (NFactura, Id_Cli);
CREATE INDEX ODTS_NAlbaran ON ODTS (NAlbaran);
-- A delivery-note number of work orders is one order's ('No' and '' stand for none).
CREATE UNIQUE INDEX ODTS_NAlbaran_Numero ON ODTS (NAlbaran) WHERE NAlbaran <> 'No' AND NAlbaran <> '';
-- Newest first: the work-order lists read along this index in its order, and test their filters and joins from it
-- before they read an order.
CREATE INDEX ODTS_Fecha ON ODTS (Fecha, Interna, NFactura, NODT, Id_Cli, Id_Coche);
-- One kind of order newest first (the internal orders' tab, the other two tabs): its rows lie together, so that a
-- filter that few or none of them pass is answered without passing every order of the other kind.
CREATE INDEX ODTS_Interna_Fecha ON ODTS (Interna, Fecha, NFactura, NODT, Id_Cli, Id_Coche);
-- The date as the lists show it and search it, day first, with the kind and invoice number that the work-order
-- lists' filters test.
CREATE INDEX ODTS_FechaTexto ON ODTS ((substr(Fecha, 9, 2) || '/' || substr(Fecha, 6, 2) || '/' || substr(Fecha, 1, 4)) COLLATE NOCASE, Interna, NFactura);
CREATE INDEX Operarios_Codigo ON Operarios (Codigo);
CREATE INDEX Operarios_Nombre ON Operarios (Nombre);
CREATE INDEX Operarios_Departamento ON Operarios (Departamento);
CREATE UNIQUE INDEX Partes_NParte ON Partes (NParte);
CREATE INDEX Partes_Id_Ase ON Partes (Id_Ase);
CREATE INDEX Proveedores_Codigo_Pro ON Proveedores (Codigo_Pro);
CREATE INDEX Proveedores_Nombre ON Proveedores (Nombre);
CREATE INDEX Proveedores_NIF ON Proveedores (NIF);
CREATE INDEX Entradas_NAlbaran ON Entradas (NAlbaran);
CREATE UNIQUE INDEX Recibos_NRecibo ON Recibos (NRecibo);
CREATE INDEX Recibos_Id_cli ON Recibos (Id_cli);
CREATE INDEX Recibos_Fecha ON Recibos (Fecha);
CREATE INDEX Salidas_Id_Alb ON Salidas (Id_Alb);
CREATE INDEX Salidas_Id_Art ON Salidas (Id_Art);
CREATE INDEX SalidasComisiones_NFactura ON SalidasComisiones (NFactura);
CREATE INDEX SalidasLibres_NFactura ON SalidasLibres (NFactura);
CREATE INDEX Tarifas_Id_Ase ON Tarifas (Id_Ase);
CREATE INDEX TrabajosRealizadosODT_NODT ON TrabajosRealizadosODT (NODT);
CREATE INDEX TrabajosRealizadosODT_NODT_Largo ON TrabajosRealizadosODT (length(NODT), NODT);
CREATE INDEX TrabajosRealizadosODT_NOperario ON TrabajosRealizadosODT (NOperario);
CREATE INDEX TrabajosRealizar_ODT_NODT ON TrabajosRealizar_ODT (NODT);
CREATE INDEX TrabajosRealizar_ODT_NODT_Largo ON TrabajosRealizar_ODT (length(NODT), NODT);
CREATE INDEX Vehiculos_Id_Cli ON Vehiculos (Id_Cli);
CREATE INDEX Vehiculos_Matricula ON Vehiculos (Matricula, Id_Cli);
CREATE INDEX Vehiculos_Marca ON Vehiculos (Marca, Id_Cli);
CREATE INDEX Vehiculos_Modelo ON Vehiculos (Modelo, Id_Cli);

-- The words of the clients' names after the first, for the search by a later word of the name: one row for
-- each blank of a name, with the rest of the name after that blank ("GARCIA LOPEZ, ANA" gives "LOPEZ, ANA"
-- and "ANA"). The triggers keep it; the positions of a name come from json_each over a list of as many
-- zeros as the name has characters.
CREATE TABLE ClientesPalabras (
    Palabra TEXT COLLATE NOCASE NOT NULL,
    Id_Cli  INTEGER NOT NULL,
    PRIMARY KEY (Palabra, Id_Cli)
) WITHOUT ROWID;
CREATE INDEX ClientesPalabras_Id_Cli ON ClientesPalabras (Id_Cli);
CREATE TRIGGER ClientesPalabras_Alta AFTER INSERT ON Clientes WHEN new.Nombre IS NOT NULL BEGIN
    INSERT OR IGNORE INTO ClientesPalabras (Palabra, Id_Cli)
    SELECT substr(new.Nombre, key + 2), new.Id_Cli
    FROM json_each('[' || substr(replace(hex(zeroblob(length(new.Nombre))), '00', ',0'), 2) || ']')
    WHERE substr(new.Nombre, key + 1, 1) = ' ';
END;
CREATE TRIGGER ClientesPalabras_Cambio AFTER UPDATE OF Id_Cli, Nombre ON Clientes BEGIN
    DELETE FROM ClientesPalabras WHERE Id_Cli = old.Id_Cli;
    INSERT OR IGNORE INTO ClientesPalabras (Palabra, Id_Cli)
    SELECT substr(new.Nombre, key + 2), new.Id_Cli
    FROM json_each('[' || substr(replace(hex(zeroblob(length(new.Nombre))), '00', ',0'), 2) || ']')
    WHERE new.Nombre IS NOT NULL AND substr(new.Nombre, key + 1, 1) = ' ';
END;
CREATE TRIGGER ClientesPalabras_Baja AFTER DELETE ON Clientes BEGIN
    DELETE FROM ClientesPalabras WHERE Id_Cli = old.Id_Cli;
END;

-- The same for the names of the staff and of the suppliers.
CREATE TABLE OperariosPalabras (
    Palabra TEXT COLLATE NOCASE NOT NULL,
    Id_Ope  INTEGER NOT NULL,
    PRIMARY KEY (Palabra, Id_Ope)
) WITHOUT ROWID;
CREATE INDEX OperariosPalabras_Id_Ope ON OperariosPalabras (Id_Ope);
CREATE TRIGGER OperariosPalabras_Alta AFTER INSERT ON Operarios WHEN new.Nombre IS NOT NULL BEGIN
    INSERT OR IGNORE INTO OperariosPalabras (Palabra, Id_Ope)
    SELECT substr(new.Nombre, key + 2), new.Id_Ope
    FROM json_each('[' || substr(replace(hex(zeroblob(length(new.Nombre))), '00', ',0'), 2) || ']')
    WHERE substr(new.Nombre, key + 1, 1) = ' ';
END;
CREATE TRIGGER OperariosPalabras_Cambio AFTER UPDATE OF Id_Ope, Nombre ON Operarios BEGIN
    DELETE FROM OperariosPalabras WHERE Id_Ope = old.Id_Ope;
    INSERT OR IGNORE INTO OperariosPalabras (Palabra, Id_Ope)
    SELECT substr(new.Nombre, key + 2), new.Id_Ope
    FROM json_each('[' || substr(replace(hex(zeroblob(length(new.Nombre))), '00', ',0'), 2) || ']')
    WHERE new.Nombre IS NOT NULL AND substr(new.Nombre, key + 1, 1) = ' ';
END;
CREATE TRIGGER OperariosPalabras_Baja AFTER DELETE ON Operarios BEGIN
    DELETE FROM OperariosPalabras WHERE Id_Ope = old.Id_Ope;
END;

CREATE TABLE ProveedoresPalabras (
    Palabra TEXT COLLATE NOCASE NOT NULL,
    Id_Pro  INTEGER NOT NULL,
    PRIMARY KEY (Palabra, Id_Pro)
) WITHOUT ROWID;
CREATE INDEX ProveedoresPalabras_Id_Pro ON ProveedoresPalabras (Id_Pro);
CREATE TRIGGER ProveedoresPalabras_Alta AFTER INSERT ON Proveedores WHEN new.Nombre IS NOT NULL BEGIN
    INSERT OR IGNORE INTO ProveedoresPalabras (Palabra, Id_Pro)
    SELECT substr(new.Nombre, key + 2), new.Id_Pro
    FROM json_each('[' || substr(replace(hex(zeroblob(length(new.Nombre))), '00', ',0'), 2) || ']')
    WHERE substr(new.Nombre, key + 1, 1) = ' ';
END;
CREATE TRIGGER ProveedoresPalabras_Cambio AFTER UPDATE OF Id_Pro, Nombre ON Proveedores BEGIN
    DELETE FROM ProveedoresPalabras WHERE Id_Pro = old.Id_Pro;
    INSERT OR IGNORE INTO ProveedoresPalabras (Palabra, Id_Pro)
    SELECT substr(new.Nombre, key + 2), new.Id_Pro
    FROM json_each('[' || substr(replace(hex(zeroblob(length(new.Nombre))), '00', ',0'), 2) || ']')
    WHERE new.Nombre IS NOT NULL AND substr(new.Nombre, key + 1, 1) = ' ';
END;
CREATE TRIGGER ProveedoresPalabras_Baja AFTER DELETE ON Proveedores BEGIN
    DELETE FROM ProveedoresPalabras WHERE Id_Pro = old.Id_Pro;
END;

-- The saved queries behind the listings of clients by amount, in the order they are made.
CREATE VIEW ConFacAlb AS SELECT Facturas.Id_Cli, Facturas.Fecha, Albaranes.Total, 'Fac' AS tipo FROM Facturas INNER JOIN Albaranes ON Facturas.Id_Fac = Albaranes.NFactura;
CREATE VIEW ConFacCoches AS SELECT FacturasCoches.Id_Cli, FacturasCoches.Fecha, FacturasCoches.Total, 'Coch' AS tipo FROM FacturasCoches;
CREATE VIEW ConFacLibres AS SELECT FacturasLibres.Id_Cli, FacturasLibres.Fecha, FacturasLibres.Total, 'Libr' AS tipo FROM FacturasLibres;
CREATE VIEW ConFacOdt AS SELECT ODTS.Id_Cli, FacturasODT.Fecha, FacturasODT.Importe, 'Odt' AS tipo FROM ODTS INNER JOIN FacturasODT ON ODTS.NFactura = FacturasODT.NFactura;
CREATE VIEW ConUnion AS select * from ConFacAlb union select * from ConFacCoches union select * from ConFacLibres UNION select * from ConFacOdt;
