/*
 * Helpers for one picture in a QTextDocument. They read its anchoring from the frame object its
 * format points to, narrow a selection to a single picture character, and read its full format
 * from the document fragment. They can also put the picture back with a new anchoring as one undo
 * step, and fetch its pixels from the document's resources. The cursor Imagen_Seleccionada returns
 * is the input that Formato_Imagen and Poner_Imagen expect.
 */
#include "formats/rtf/AnclaImagen.h"

#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

TAnclaImagen Ancla_Imagen(const QTextDocument &doc, const QTextFormat &f)
{
    // A floating picture owns a frame object whose position says the side.
    const auto *marco = qobject_cast<const QTextFrame *>(doc.objectForFormat(f));
    // An inline picture has no frame object, so it reads as InFlow; that position, and any other
    // one, gives Caracter.
    switch (marco ? marco->frameFormat().position() : QTextFrameFormat::InFlow) {
    case QTextFrameFormat::FloatLeft: return TAnclaImagen::ParrafoIzquierda;
    case QTextFrameFormat::FloatRight: return TAnclaImagen::ParrafoDerecha;
    default: return TAnclaImagen::Caracter;
    }
}

QTextCursor Imagen_Seleccionada(const QTextCursor &c)
{
    // The selection must span exactly one character, in either direction.
    if (c.isNull() || qAbs(c.position() - c.anchor()) != 1)
        return {};
    // Anchored before the picture, so that charFormat() is the picture's.
    QTextCursor imagen(c.document());
    // The start is set first and the end is added with KeepAnchor, so the anchor is always before
    // the picture even if the original selection ran backwards.
    imagen.setPosition(qMin(c.position(), c.anchor()));
    imagen.setPosition(qMin(c.position(), c.anchor()) + 1, QTextCursor::KeepAnchor);
    return imagen.charFormat().isImageFormat() ? imagen : QTextCursor();
}

QTextImageFormat Formato_Imagen(const QTextCursor &imagen)
{
    const int posicion = qMin(imagen.position(), imagen.anchor());
    const QTextBlock bloque = imagen.document()->findBlock(posicion);
    // The block's fragments are scanned for the one holding the position; the fragment's format
    // still carries the object index.
    for (auto it = bloque.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(posicion) && it.fragment().charFormat().isImageFormat())
            return it.fragment().charFormat().toImageFormat();
    return {};
}

void Poner_Imagen(QTextCursor &imagen, QTextImageFormat formato, TAnclaImagen ancla)
{
    const int inicio = qMin(imagen.position(), imagen.anchor());
    // The old object index is cleared so that the picture inserted next is not tied to the frame
    // of the picture being removed.
    formato.clearProperty(QTextFormat::ObjectIndex);
    imagen.beginEditBlock();
    imagen.removeSelectedText();
    if (ancla == TAnclaImagen::Caracter)
        imagen.insertImage(formato);
    else
        imagen.insertImage(formato, ancla == TAnclaImagen::ParrafoDerecha ? QTextFrameFormat::FloatRight
                                                                           : QTextFrameFormat::FloatLeft);
    imagen.endEditBlock();
    // Removing and inserting happen at the same start, so the new picture is the single character
    // after it, and it is selected again.
    imagen.setPosition(inicio);
    imagen.setPosition(inicio + 1, QTextCursor::KeepAnchor);
}

QImage Imagen_Recurso(const QTextDocument &doc, const QTextImageFormat &f)
{
    const QVariant recurso = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    // A resource can be raw encoded bytes, a QImage or a QPixmap; any other kind gives a null
    // image.
    switch (recurso.typeId()) {
    case QMetaType::QByteArray: return QImage::fromData(recurso.toByteArray());
    case QMetaType::QImage: return recurso.value<QImage>();
    case QMetaType::QPixmap: return recurso.value<QPixmap>().toImage();
    default: return {};
    }
}
