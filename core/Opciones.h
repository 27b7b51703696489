#pragma once

#include "core/CamposLe.h"
#include "core/DocRtfEditorSettings.h"
#include "core/FuenteOpc.h"
#include "core/ImagePrintSettings.h"
#include "core/ImageViewerSettings.h"
#include "core/PosicionVentana.h"
#include "core/SpreadsheetEditorSettings.h"

#include <QByteArrayView>

#include <cstddef>
#include <type_traits>

// The program's settings record: the user's options and the remembered state
// of the windows, 9,691 bytes, stored whole in the settings file. The struct
// has the stored layout byte for byte, so it is copied to and from the file
// as it stands; the fields decode their own bytes.
struct TOpciones {
    static constexpr int Tamano = 9691;
    // Head, password data and last backup date: kept when defaults are assigned.
    static constexpr int TamanoCabecera = 694;

    TCadenaCorta<4> VersionOpc;
    TBytes<1> Reservado5;
    TBoolLe PasswordGeneral;
    TBoolLe PasswordRestaurar;
    TBoolLe PasswordOpciones;
    TBoolLe PasswordSeguridad;
    TEnteroLe NumEjecuciones;
    TBytes<20> Reservado14;
    TBoolLe HayPassword;
    TBytes<51> BloquePassword;  // a short string of 50 holding enciphered bytes
    TBytes<77> Reservado86;
    TFechaLe FechaUltBackup;
    TFechaLe FechaPrimeraConexion;  // 0 until the first server connection
    TBytes<515> Reservado179;

    TByteLe InicioProg;  // 0 from the start menu, 1 with every session, 2 when running at logout
    TBoolLe PosicionVentanas;
    TBoolLe ParamVentanas;
    TBoolLe Botonera;
    TBoolLe NombresBotones;
    TBoolLe BarraEstado;
    TBoolLe GridsBold;
    TBoolLe MaximizarMemos;
    TByteLe NombreFichBackup;
    TBoolLe VerRegBorrar;
    TBoolLe AvisarDatosInseguros;
    TBoolLe ShowHint;
    TBoolLe AvisarBackup;
    TBoolLe BarraTareas;
    TBoolLe IconizarInicio;
    TBoolLe PanelTitulo;
    TBoolLe VerTabsInfo;
    TEnteroLe DiasBackup;
    TByteLe PosBotonera;  // 1 top, 2 bottom, 3 left, 4 right
    TBoolLe WrapToolBars;
    TBytes<256> Reservado717;

    TBoolLe ConfirmarBorrar;
    TFuenteOpc FontImp;
    TBytes<256> Reservado1090;

    TCadenaCorta<255> Host;
    TCadenaCorta<15> IP;  // four parts of three digits each
    TEnteroLe Puerto;
    TCadenaCorta<15> Usuario;
    TCadenaCorta<15> PasswordRed;  // enciphered bytes
    TEnteroLe TipoConexion;        // 0 local network, 6 internet
    TCadenaCorta<255> CarpetaIconosInicial;  // informational
    TCadenaCorta<255> CarpetaImagenes;

    TBoolLe TextoUsrCabInformes;
    TCadenaCorta<50> TextoCabInformes;
    TBoolLe TextoUsrPieInformes;
    TCadenaCorta<50> TextoPieInformes;
    TBytes<256> Reservado2274;
    TCadenaCorta<255> CarpetaVinculos;

    TColorLe ColorTextoResaltado;
    TColorLe ColorGrids;
    TColorLe ColorEspecialGrids;
    TColorLe ColorControlesInfo;
    TColorLe ColorCamposConFoco;
    TBytes<500> Reservado2806;

    TFuenteOpc FontForms;
    TFuenteOpc FontCabeceraGrids;
    TFuenteOpc FontGrids;
    TFuenteOpc FontEdicion;
    TFuenteOpc FontInfo;
    TFuenteOpc FontMemoImp;
    TCadenaCorta<255> DirBackup;
    TFuenteOpc FontEdicionMemo;

    TPosicionVentana VentanaPrincipal;
    TBytes<50> Reservado4391;
    TEnteroLe VentanaIni;  // 0 members, 1 diary, 2 photos, 3 the last one, 4 none
    TDocRtfEditorSettings DocRtfEditorSettings;
    TImageViewerSettings ImageViewerSettings;
    TBytes<98> Reservado5895;
    TImagePrintSettings ImagePrintSettings;
    TBytes<100> Reservado6005;

    TBoolLe CambiarVentanaInfo;
    TEnteroLe ValorSinUso;         // 1200 in a new record
    TEnteroLe PaginaModuloActivo;  // -1 for none
    TEnteroLe EdicionLookup;
    TEnteroLe FiltroLookup;
    TBoolLe TabsMultilinea;
    TCadenaCorta<40> PoblacionDef;
    TCadenaCorta<30> ProvinciaDef;
    TEntero16Le PaisDef;  // Id of a BdPaises row, 0 = none
    TBoolLe BarrasDegradadas;
    TCadenaCorta<255> CarpetaPdf;

    TBytes<596> ParamAgenda;  // laid out by the windows that own them
    TPosicionVentana VentanaHojaCalc;
    TBytes<50> Reservado7067;
    TSpreadsheetEditorSettings SpreadsheetEditorSettings;
    TBytes<500> Reservado7125;
    TCadenaCorta<255> CarpetaHojaCalc;
    TBytes<596> ParamMiembros;
    TBytes<596> ParamDiario;
    TBytes<596> ParamFotos;

    TBoolLe ColapsarGrupos;
    TBoolLe OcultarBarraTitulo;
    TBoolLe OcultarBarraEdicion;
    TBoolLe OcultarBarraGrupos;
    TBoolLe OcultarBarraFiltros;
    TBoolLe BarraModulosAbiertos;
    TEnteroLe Skin;
    TBoolLe ReducirImgMiembros;
    TEnteroLe NumaxPixelsImgMiembros;
    TBoolLe ReducirImgDiario;
    TEnteroLe NumaxPixelsImgDiario;
    TBoolLe GuardarPathImgDiario;
    TBoolLe VerHintsModuloFotos;

    const quint8 *Datos() const { return reinterpret_cast<const quint8 *>(this); }
    quint8 *Datos() { return reinterpret_cast<quint8 *>(this); }
    QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char *>(this), Tamano); }
    // Copies stored bytes over the start of the record; bytes past its end are ignored.
    void Copiar_Desde(QByteArrayView bytes);
};

// Every field is a byte array, so the struct has no padding and may be
// copied byte for byte.
static_assert(std::is_standard_layout_v<TOpciones> && std::is_trivially_copyable_v<TOpciones>);
static_assert(sizeof(TOpciones) == TOpciones::Tamano && alignof(TOpciones) == 1);
static_assert(offsetof(TOpciones, NumEjecuciones) == 10);
static_assert(offsetof(TOpciones, HayPassword) == 34);
static_assert(offsetof(TOpciones, BloquePassword) == 35);
static_assert(offsetof(TOpciones, FechaUltBackup) == 163);
static_assert(offsetof(TOpciones, FechaPrimeraConexion) == 171);
static_assert(offsetof(TOpciones, InicioProg) == TOpciones::TamanoCabecera);
static_assert(offsetof(TOpciones, VerTabsInfo) == 710);
static_assert(offsetof(TOpciones, DiasBackup) == 711);
static_assert(offsetof(TOpciones, PosBotonera) == 715);
static_assert(offsetof(TOpciones, WrapToolBars) == 716);
static_assert(offsetof(TOpciones, ConfirmarBorrar) == 973);
static_assert(offsetof(TOpciones, FontImp) == 974);
static_assert(offsetof(TOpciones, Host) == 1346);
static_assert(offsetof(TOpciones, IP) == 1602);
static_assert(offsetof(TOpciones, Puerto) == 1618);
static_assert(offsetof(TOpciones, Usuario) == 1622);
static_assert(offsetof(TOpciones, PasswordRed) == 1638);
static_assert(offsetof(TOpciones, TipoConexion) == 1654);
static_assert(offsetof(TOpciones, CarpetaIconosInicial) == 1658);
static_assert(offsetof(TOpciones, CarpetaImagenes) == 1914);
static_assert(offsetof(TOpciones, TextoUsrCabInformes) == 2170);
static_assert(offsetof(TOpciones, TextoCabInformes) == 2171);
static_assert(offsetof(TOpciones, TextoUsrPieInformes) == 2222);
static_assert(offsetof(TOpciones, TextoPieInformes) == 2223);
static_assert(offsetof(TOpciones, CarpetaVinculos) == 2530);
static_assert(offsetof(TOpciones, ColorTextoResaltado) == 2786);
static_assert(offsetof(TOpciones, ColorCamposConFoco) == 2802);
static_assert(offsetof(TOpciones, FontForms) == 3306);
static_assert(offsetof(TOpciones, FontCabeceraGrids) == 3422);
static_assert(offsetof(TOpciones, FontGrids) == 3538);
static_assert(offsetof(TOpciones, FontEdicion) == 3654);
static_assert(offsetof(TOpciones, FontInfo) == 3770);
static_assert(offsetof(TOpciones, FontMemoImp) == 3886);
static_assert(offsetof(TOpciones, DirBackup) == 4002);
static_assert(offsetof(TOpciones, FontEdicionMemo) == 4258);
static_assert(offsetof(TOpciones, VentanaPrincipal) == 4374);
static_assert(offsetof(TOpciones, VentanaIni) == 4441);
static_assert(offsetof(TOpciones, DocRtfEditorSettings) == 4445);
static_assert(offsetof(TOpciones, ImageViewerSettings) == 5823);
static_assert(offsetof(TOpciones, ImagePrintSettings) == 5993);
static_assert(offsetof(TOpciones, CambiarVentanaInfo) == 6105);
static_assert(offsetof(TOpciones, ValorSinUso) == 6106);
static_assert(offsetof(TOpciones, PaginaModuloActivo) == 6110);
static_assert(offsetof(TOpciones, EdicionLookup) == 6114);
static_assert(offsetof(TOpciones, FiltroLookup) == 6118);
static_assert(offsetof(TOpciones, TabsMultilinea) == 6122);
static_assert(offsetof(TOpciones, PoblacionDef) == 6123);
static_assert(offsetof(TOpciones, ProvinciaDef) == 6164);
static_assert(offsetof(TOpciones, PaisDef) == 6195);
static_assert(offsetof(TOpciones, BarrasDegradadas) == 6197);
static_assert(offsetof(TOpciones, CarpetaPdf) == 6198);
static_assert(offsetof(TOpciones, ParamAgenda) == 6454);
static_assert(offsetof(TOpciones, VentanaHojaCalc) == 7050);
static_assert(offsetof(TOpciones, SpreadsheetEditorSettings) == 7117);
static_assert(offsetof(TOpciones, CarpetaHojaCalc) == 7625);
static_assert(offsetof(TOpciones, ParamMiembros) == 7881);
static_assert(offsetof(TOpciones, ParamDiario) == 8477);
static_assert(offsetof(TOpciones, ParamFotos) == 9073);
static_assert(offsetof(TOpciones, ColapsarGrupos) == 9669);
static_assert(offsetof(TOpciones, OcultarBarraTitulo) == 9670);
static_assert(offsetof(TOpciones, OcultarBarraFiltros) == 9673);
static_assert(offsetof(TOpciones, BarraModulosAbiertos) == 9674);
static_assert(offsetof(TOpciones, Skin) == 9675);
static_assert(offsetof(TOpciones, ReducirImgMiembros) == 9679);
static_assert(offsetof(TOpciones, NumaxPixelsImgMiembros) == 9680);
static_assert(offsetof(TOpciones, ReducirImgDiario) == 9684);
static_assert(offsetof(TOpciones, NumaxPixelsImgDiario) == 9685);
static_assert(offsetof(TOpciones, GuardarPathImgDiario) == 9689);
static_assert(offsetof(TOpciones, VerHintsModuloFotos) == 9690);

// The default fonts and colours; the options window resets them on their own.
void Fuentes_Defecto(TOpciones &opciones, int anchoPantalla);
void Colores_Defecto(TOpciones &opciones);
