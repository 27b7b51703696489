#!/usr/bin/env python3
"""Writes the settings-record fixtures beside this script.

The offsets are written out here on purpose, independently of the C++
structs, so that the tests compare the structs against a second account of
the layout.

settings_full_record.opc  a 9,691-byte record with a distinct value in fields
                          all through the record (and a non-zero reserved byte)
settings_5000_bytes.opc   the first 5,000 bytes of an older program's record
"""
import os
import struct

TAMANO = 9691


def cadena(r, desde, maximo, texto):
    b = texto.encode('cp1252') if isinstance(texto, str) else texto
    assert len(b) <= maximo
    r[desde] = len(b)
    r[desde + 1:desde + 1 + len(b)] = b


def entero(r, desde, valor, formato='<i'):
    struct.pack_into(formato, r, desde, valor)


def fuente(r, desde, nombre, tamano, estilo, color, charset):
    cadena(r, desde, 50, nombre)
    entero(r, desde + 52, tamano)
    r[desde + 56] = estilo
    entero(r, desde + 60, color, '<I')
    r[desde + 64] = charset


def ventana(r, desde, estado, izq, arriba, ancho, alto):
    r[desde] = estado
    struct.pack_into('<iiii', r, desde + 1, izq, arriba, ancho, alto)


def registro_completo():
    r = bytearray(TAMANO)
    cadena(r, 0, 4, '1.00')
    r[6] = 1
    r[9] = 1
    entero(r, 10, 1234)
    r[34] = 1
    cadena(r, 35, 50, bytes([0xA5]) * 50)
    struct.pack_into('<d', r, 163, 46000.5)
    struct.pack_into('<d', r, 171, 45000.0)
    r[694] = 2
    r[695] = 0
    entero(r, 711, 25)
    r[715] = 3
    r[716] = 0
    r[717] = 0x5A  # reserved, kept as found
    r[973] = 0
    fuente(r, 974, 'Courier New', 10, 3, 0x0000FF, 0)
    cadena(r, 1346, 255, 'servidor.local')
    cadena(r, 1602, 15, '192.168.001.010')
    entero(r, 1618, 15000)
    cadena(r, 1622, 15, 'Ana')
    cadena(r, 1638, 15, bytes([0x01, 0x02, 0xFF]))
    entero(r, 1654, 6)
    cadena(r, 2171, 50, 'Diario de José — 2026 €')
    entero(r, 2786, 0x00112233, '<I')
    entero(r, 2802, 0x00445566, '<I')
    fuente(r, 3306, 'Tahoma', 11, 4, 0x800000, 1)
    cadena(r, 4002, 255, 'D:\\Copias')
    fuente(r, 4258, 'Verdana', 12, 0, 0, 1)
    ventana(r, 4374, 2, 10, 20, 800, 600)
    entero(r, 4441, 3)
    d = 4445
    r[d + 18] = 1
    entero(r, d + 19, 1)
    entero(r, d + 23, 150)
    r[d + 286] = 1
    entero(r, d + 292, 2)
    entero(r, d + 302, 60000)
    entero(r, d + 374, 3)
    v = 5823
    r[v] = 1
    struct.pack_into('<iiii', r, v + 2, 5, 6, 700, 500)
    r[v + 68] = 2
    r[v + 69] = 1
    i = 5993
    r[i] = 1
    entero(r, i + 1, 2)
    r[i + 5] = 1
    entero(r, i + 6, 9)
    r[i + 10] = 2
    r[i + 11] = 1
    r[6105] = 0
    entero(r, 6106, 1200)
    entero(r, 6110, 2)
    entero(r, 6114, 2)
    entero(r, 6118, 1)
    cadena(r, 6123, 40, 'Málaga')
    cadena(r, 6164, 30, 'Andalucía')
    entero(r, 6195, 34, '<h')
    r[6197] = 0
    r[6454 + 595] = 0xFF
    ventana(r, 7050, 0, 30, 40, 640, 480)
    r[7117:7125] = bytes([255, 1, 0, 1, 1, 1, 0, 1])
    r[9669] = 0
    r[9670] = 1
    r[9674] = 0
    entero(r, 9675, 4)
    r[9679] = 0
    entero(r, 9680, 320)
    r[9684] = 1
    entero(r, 9685, 1024)
    r[9689] = 0
    r[9690] = 0
    return r


def main():
    aqui = os.path.dirname(os.path.abspath(__file__))
    completo = registro_completo()
    with open(os.path.join(aqui, 'settings_full_record.opc'), 'wb') as f:
        f.write(completo)
    antiguo = bytearray(completo[:5000])
    cadena(antiguo, 0, 4, '0.90')
    entero(antiguo, 10, 41)
    with open(os.path.join(aqui, 'settings_5000_bytes.opc'), 'wb') as f:
        f.write(antiguo)


if __name__ == '__main__':
    main()
