#pragma once

#include <QObject>

class Dataset;
class Sesion;

// The auxiliary data module: contacts and groups, each read through a base
// table and three working tables filtered by module (contacts, event groups,
// member groups) that the look-up lists use.
class TFormModDatosAux : public QObject {
    Q_OBJECT
public:
    TFormModDatosAux(Sesion *sesion, QObject *parent = nullptr);

    Dataset *TblAgendaBase;
    Dataset *TblGruposBase;
    Dataset *TblAgenda; // pFuncion = 15
    Dataset *TblGrupos; // pFuncion = 14, event groups
    Dataset *TblTipos;  // pFuncion = 11, member groups

    // Filters the working tables and clones them from their base tables:
    // fields, index and handlers. Run once the handlers are set on the bases.
    void Preparar_Tablas_Trabajo();
};
