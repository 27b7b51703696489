#pragma once

#include <QObject>
#include <QPointer>
#include <QTextDocument>

// Keeps the outline numbers of a document right while it is edited: after a
// paragraph is added, deleted, or changes its list, the outline is numbered
// again, as part of the same undo step. Typing within a paragraph costs
// nothing.
class TRenumeradorEsquema : public QObject
{
    Q_OBJECT

public:
    explicit TRenumeradorEsquema(QObject *parent = nullptr) : QObject(parent) {}
    void Poner_Documento(QTextDocument *doc);

private:
    void Cambio(int desde, int quitados, int puestos);
    void Renumerar();

    QPointer<QTextDocument> doc_;
    int bloques_ = 0;
    bool pendiente_ = false;
    bool numerando_ = false;
};
