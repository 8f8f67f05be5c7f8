// The buttons a document editor (a work order, a counter sale) shares: "Guardar", the delivery note ("CmdAlbaran"),
// "Facturar", "Factura interna" (KewlButtons1), "Ticket" (KewlButtons2) and "Salir" (Command6). They are members of
// the window that has them (it derives from this beside Form); the handlers are the window's own.
#pragma once

#include <QObject>
#include <QPushButton>

struct DocumentButtons {
    QPushButton *CmdGuardar = nullptr;
    QPushButton *CmdAlbaran = nullptr;
    QPushButton *CmdFacturar = nullptr;
    QPushButton *KewlButtons1 = nullptr;  // "Factura interna"
    QPushButton *KewlButtons2 = nullptr;  // "Ticket"
    QPushButton *Command6 = nullptr;      // "Salir"
};

namespace documentbuttons {

// The buttons from "Guardar" to "Ticket" made on `padre` in that order, with the window's own captions of the first
// two; the window makes "Salir" (Command6) where its own buttons end.
void create(QWidget *padre, DocumentButtons &botones, const QString &guardar, const QString &albaran);

// Connects each button to the window's handler of the same name (CmdGuardar_Click ... Command6_Click), each run as
// one user action.
template <class W>
void connect(W *w)
{
    auto uno = [w](QPushButton *boton, void (W::*h)()) {
        QObject::connect(boton, &QPushButton::clicked, w, w->handler([w, h] { (w->*h)(); }));
    };
    uno(w->CmdGuardar, &W::CmdGuardar_Click);
    uno(w->Command6, &W::Command6_Click);
    uno(w->CmdAlbaran, &W::CmdAlbaran_Click);
    uno(w->CmdFacturar, &W::CmdFacturar_Click);
    uno(w->KewlButtons1, &W::KewlButtons1_Click);
    uno(w->KewlButtons2, &W::KewlButtons2_Click);
}

}  // namespace documentbuttons
