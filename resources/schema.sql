-- The tables and saved queries of a new database file.
CREATE TABLE DatosEmpresa (Nombre TEXT);
