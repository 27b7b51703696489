#pragma once

#include <QString>

#include <cstdint>

// Module identifiers of the diary program: each selects a module's table,
// dataset, window, change stamp and attachments.
enum class TFuncion : std::uint8_t {
    Ninguna = 0,
    Miembros = 1,
    Diario = 2,
    Fotos = 3,
    Tipos = 11,
    Paises = 13,
    Grupos = 14,
    Agenda = 15,
};

constexpr int MaxFuncion = 16;

// English names of a module identifier (0..16); empty outside that range.
QString NombreFuncionPlural(int funcion);
QString NombreFuncionSingular(int funcion);

// Table that holds the records of a module; empty for an identifier without one.
QString NombreTablaFuncion(int funcion);
inline QString NombreTablaFuncion(TFuncion funcion) { return NombreTablaFuncion(int(funcion)); }
