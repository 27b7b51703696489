#include "formats/rtf/RenumeradorEsquema.h"

#include "formats/rtf/EsquemaNumeracion.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTimer>

void TRenumeradorEsquema::Poner_Documento(QTextDocument *doc)
{
    if (doc_)
        disconnect(doc_, nullptr, this, nullptr);
    doc_ = doc;
    if (!doc)
        return;
    bloques_ = doc->blockCount();
    doc->documentLayout(); // changes are signalled only once there is a layout
    connect(doc, &QTextDocument::contentsChange, this, &TRenumeradorEsquema::Cambio);
}

void TRenumeradorEsquema::Cambio(int, int quitados, int puestos)
{
    // Paragraphs come or go, or a change of format (a list joined or left).
    const int bloques = doc_->blockCount();
    const bool parrafos = bloques != bloques_;
    bloques_ = bloques;
    if (numerando_ || pendiente_ || !(parrafos || (quitados == puestos && puestos > 0)))
        return;
    // The document is not changed inside its own change signal.
    pendiente_ = true;
    QTimer::singleShot(0, this, &TRenumeradorEsquema::Renumerar);
}

void TRenumeradorEsquema::Renumerar()
{
    pendiente_ = false;
    if (!doc_)
        return;
    numerando_ = true;
    QTextCursor c(doc_);
    c.joinPreviousEditBlock();
    Numerar_Esquema(*doc_);
    c.endEditBlock();
    bloques_ = doc_->blockCount();
    numerando_ = false;
}
