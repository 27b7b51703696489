#pragma once
// What a module window gives the shared picture services: the records, the
// picture column, the field that names a record, and how a picture is written.

#include <QByteArray>
#include <QString>

#include <functional>

class Dataset;

struct TImagenModulo {
    Dataset *datos = nullptr;  // the records the window shows; none: the window has no pictures
    QString campo = QStringLiteral("Imagen");
    QString campoTitulo;       // the record's descriptive field
    QString plural;            // the module's display name
    int limite = 0;            // pictures are reduced to this many pixels a side; 0: not reduced
    // Stores the current record's picture (empty data clears it); true when posted.
    std::function<bool(const QByteArray &jpeg)> grabar;
};
