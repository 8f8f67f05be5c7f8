// The quick creation of an article: opened by a document editor (work order, counter sale, purchase) when the
// code typed in a line names no article. It holds one new article with that code, stores it on "Guardar" and,
// when it closes, hands the new code back to the document editors that are shown.
//
// Openers: the work-order editor and the counter sale open this window (openChild, waiting disabled) and write
// their code into TxtCodigo; the purchase entry opens it keeping its own use, and this window reads the code from
// the purchase entry's TxtCodArt.
#pragma once

#include "articleboxes.h"
#include "datacontrol.h"
#include "form.h"

class QPushButton;

class AltaArticulos : public Form, public ArticleBoxes {
    Q_OBJECT
public:
    AltaArticulos();

    // The article's boxes TxtCodigo ... ComboProveedor (ArticleBoxes); TxtCodigo is locked: the opener's code.
    QPushButton *CmdGuardar = nullptr;
    QPushButton *CmdSalir = nullptr;

    DataControl *AdodcFamilias = nullptr;
    DataControl *AdodcAlmacenes = nullptr;
    DataControl *AdodcProveedores = nullptr;
    DataControl *AdodcArticulos = nullptr;

    // Handlers.
    void CmdGuardar_Click();
    void CmdSalir_Click();
    void ComboProveedor_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    QString CodigoCreado;
};
