#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <span>
#include <string_view>

// The table of the settings record's fields, by name, offset, width and kind,
// and a listing of a stored record through it.

enum class TTipoCampo { Bool, Byte, Entero16, Entero, Fecha, Color, Cadena, Secreto, Fuente,
                        Ventana, Bytes, Bloque };

struct TCampoOpc {
    std::string_view nombre;
    int desplazamiento;  // from the start of the record, or of the enclosing block
    int ancho;
    TTipoCampo tipo;
    std::span<const TCampoOpc> campos = {};  // the fields of a block
};

std::span<const TCampoOpc> Campos_Opciones();

// One line "name = value" per field, blocks expanded as "block.field";
// fields past the end of a shorter record read "(not in file)"; secrets are
// never shown.
QStringList Listar_Opciones(QByteArrayView bytes);
