#pragma once
// tBotonCalculadora: opens the calculator. Beside an edit (EditComp) it opens
// a modal calculator on the edit's number and writes the result back; without
// an edit it opens the free calculator, kept for later commands.

#include "tools/BotonEdit.h"
#include "tools/Calculadora.h"

class TFmCalculadora;

class tBotonCalculadora : public tBotonEdit
{
    Q_OBJECT

public:
    explicit tBotonCalculadora(QWidget *parent = nullptr);

    void Poner_Info(const TInfoCalculadora &info) { m_info = info; }

    // The free calculator, once opened.
    TFmCalculadora *Calculadora_Libre() const { return m_libre; }

private:
    void Abrir();
    void Abrir_Ligada();
    void Abrir_Libre();

    TInfoCalculadora m_info;
    TFmCalculadora *m_libre = nullptr;
};
