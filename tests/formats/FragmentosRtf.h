/*
 * Supplies shared QTest data rows: each row pairs a small RTF input with description snippets that
 * must appear after reading it. Fragmentos_Rtf declares the "rtf" and "esperado" columns itself,
 * so it must be called from a test's _data slot before any other column is added. Rows cover
 * character formatting, code pages and Unicode, paragraph layout, lists, styles, tables, fields,
 * pictures and skipped destinations.
 */
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtTest>

// Small RTF documents, one per feature, with lines that the description of
// the document read from them (DescribirDocumento.h) must contain. The reader
// test checks the lines; the writer test checks that writing and reading
// again gives the same description.

namespace fragmentos {
// An 8x4 red PNG.
inline const QByteArray kPng =
    "89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a70000001249444154789c63f8cfc080156117254b"
    "02005a5e1fe11e4284280000000049454e44ae426082";
}

inline void Fragmentos_Rtf()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("esperado");
    // Keeps each row to a single call with its name, input and expected lines.
    const auto fila = [](const char *nombre, const QByteArray &rtf, const QStringList &esperado) {
        QTest::newRow(nombre) << rtf << esperado;
    };
    fila("plain text", "{\\rtf1 Hello world}", {"P | \"Hello world\""});
    // "b" and "c" carry their format only inside their groups. The \b\b0 pair leaves "d" with no
    // attributes, so no braces follow it.
    fila("bold, italic, off again", "{\\rtf1 a {\\b b}{\\i c}\\b\\b0 d}",
         {"\"a \" \"b\"{b} \"c\"{i} \"d\""});
    fila("underline kinds", "{\\rtf1{\\ul s}{\\uld d}{\\uldash h}{\\uldb w}{\\ulwave v}{\\ul\\ulnone n}}",
         {"\"s\"{ul1} \"d\"{ul3} \"h\"{ul2} \"w\"{uldb} \"v\"{ul6} \"n\""});
    fila("strike, super and subscript, caps", "{\\rtf1{\\strike s}{\\super p}{\\sub q}{\\caps c}{\\scaps k}}",
         {"\"s\"{strike} \"p\"{sup} \"q\"{sub} \"c\"{caps} \"k\"{scaps}"});
    // \fs counts half-points, so \fs28 gives fs=14. Only the family of \f1 is reported.
    fila("fonts and sizes",
         "{\\rtf1\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}{\\f1\\fs28 big}}",
         {"\"big\"{fs=14,font=Arial}"});
    // The colour table's first entry is empty, so \cf0 means automatic colour and clears the
    // foreground. \highlight2 picks the second defined colour as background.
    fila("colour table, highlight, auto colour",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}{\\cf1 red}{\\highlight2 hl}{\\cf1\\cf0 auto}}",
         {"\"red\"{fg=#ff0000} \"hl\"{bg=#0000ff} \"auto\""});
    // Bytes after \' are decoded with the document's \ansicpg code page.
    fila("code page 1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", {"P | \"Привет\""});
    // A font's \fcharset overrides the document code page for text in that font.
    fila("font charsets", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Arial Greek;}}\\f0 caf\\'e9 {\\f1 \\'e1\\'e2}}",
         {"\"café \"{font=Arial} \"αβ\"{font=Arial Greek}"});
    fila("double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}", {"P | \"あい\""});
    fila("unicode with fallbacks", "{\\rtf1\\uc1 caf\\u233\\'e9 \\uc2 x\\u8364 EUy \\uc0\\u8364 z}",
         {"P | \"café x€y €z\""});
    fila("unicode surrogate pair", "{\\rtf1\\uc1 \\u-10179?\\u-8704?!}", {"P | \"😀!\""});
    // Twips are divided by 20 to give points: \li720 is 36, \ri360 is 18, \fi-360 is -18, \sb120
    // is 6, \sa240 is 12.
    fila("alignment, indents, spacing", "{\\rtf1\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240 centred\\par}",
         {"P align=c li=36 ri=18 fi=-18 sb=6 sa=12 | \"centred\""});
    // With \slmult1, \sl360 is 360/240, so 150% proportional (type 1). With \slmult0, a negative
    // \sl is exact (300/20=15, type 2) and a positive one is a minimum (280/20=14, type 3).
    fila("line spacing", "{\\rtf1\\pard\\sl360\\slmult1 a\\par\\pard\\sl-300\\slmult0 b\\par\\pard\\sl280\\slmult0 c\\par}",
         {"P lh=1:150 | \"a\"", "P lh=2:15 | \"b\"", "P lh=3:14 | \"c\""});
    // The \tqr and \tqdec prefixes set the next stop's type: 720 twips is a left tab at 36 (0),
    // 5000 a right tab at 250 (1), and 6000 a delimiter tab at 300 (3).
    fila("tab stops", "{\\rtf1\\pard\\tx720\\tqr\\tx5000\\tqdec\\tx6000 a\\tab b\\par}",
         {"P tab=0:36 tab=1:250 tab=3:300 | \"a\tb\""});
    // The \pntext bullet is display text and is dropped. Both paragraphs join one list as items 1
    // and 2.
    fila("bullets with pn", "{\\rtf1\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}a\\par"
                            "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}b\\par}",
         {"P list=-1/1#1 | \"a\"", "P list=-1/1#2 | \"b\""});
    // \pnucrm gives style -8. \pnstart3 is kept as start=3, while item numbers still count from 1.
    fila("numbering with pn", "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart3}a\\par\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart3}b\\par}",
         {"P list=-8/1#1 start=3 | \"a\"", "P list=-8/1#2 start=3 | \"b\""});
    // \ls1 reaches list 7 through the override table. \ilvl1 selects its second level, which gives
    // style -7 at indent 2, and "c" returns to level 0 as its second item.
    fila("list table levels",
         "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'00.;}"
         "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc2{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
         "\\pard{\\listtext a.\\tab}\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls1 c\\par}",
         {"P list=-5/1#1 | \"a\"", "P list=-7/2#1 | \"b\"", "P list=-5/1#2 | \"c\""});
    // \outlinelevel0 becomes heading level 1. The style's \fs32 reaches the text as fs=16.
    fila("styles", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}}\\pard\\s1\\outlinelevel0 Title\\par}",
         {"P heading=1 style=heading 1 | \"Title\"{b,fs=16}"});
    // A \page ends the current paragraph, and the next one starts with a page break. \pagebb marks
    // its own paragraph.
    fila("page breaks", "{\\rtf1 a\\par\\page b\\par c\\page d\\par\\pard\\pagebb e}",
         {"P | \"a\"", "P pagebreak | \"b\"", "P | \"c\"", "P pagebreak | \"d\"", "P pagebreak | \"e\""});
    // \cell closes a cell and \par inside it starts a second paragraph there. Text after \row
    // leaves the table.
    fila("table", "{\\rtf1 before\\par\\trowd\\trgaph108\\cellx1000\\cellx2000\\intbl a\\cell b\\par b2\\cell\\row\\pard after\\par}",
         {"P | \"before\"\nTABLE 1x2\nCELL 0,0 1x1\n  P | \"a\"\nCELL 0,1 1x1\n  P | \"b\"\n  P | \"b2\"\nEND TABLE\nP | \"after\""});
    // The second \trowd adds a row to the same table rather than starting a new one.
    fila("table at the start", "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\intbl b\\cell\\row}",
         {"TABLE 2x1", "CELL 1,0 1x1\n  P | \"b\""});
    // \clmgf starts a horizontal merge and \clmrg continues it, so the first two grid cells become
    // one 1x2 cell.
    fila("merged cells, old style", "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl a\\cell\\cell c\\cell\\row}",
         {"TABLE 1x3", "CELL 0,0 1x2", "CELL 0,2 1x1"});
    // \clvmgf and \clvmrg merge down the first column. Row 1 then shows only its second cell, and
    // row 2 is unmerged again.
    fila("vertical merge", "{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                           "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row"
                           "\\trowd\\cellx1000\\cellx2000\\intbl e\\cell f\\cell\\row}",
         {"CELL 0,0 2x1", "CELL 1,1 1x1\n  P | \"d\"", "CELL 2,0 1x1\n  P | \"e\""});
    // Right edges from all rows form the column grid: 2880, 4800, 8640. The first row's cell
    // ending at 4800 therefore spans two columns.
    fila("wide cells span the grid", "{\\rtf1\\trowd\\cellx4800\\cellx8640\\intbl wide\\cell r\\cell\\row"
                                     "\\trowd\\cellx2880\\cellx4800\\cellx8640\\intbl a\\cell b\\cell c\\cell\\row}",
         {"TABLE 2x3", "CELL 0,0 1x2\n  P | \"wide\"", "CELL 0,2 1x1\n  P | \"r\"", "CELL 1,1 1x1\n  P | \"b\""});
    // \brdrw is in twips: 20 gives 1 and 10 gives 0.5. Single and double map to border styles 3
    // and 4, and \clvertalc gives valign 3.
    fila("cell borders, shading, alignment",
         "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\trowd\\clbrdrt\\brdrs\\brdrw20\\clbrdrr\\brdrdb\\brdrw10\\clcbpat1\\clvertalc"
         "\\cellx1000\\intbl a\\cell\\row}",
         {"CELL 0,0 1x1 bg=#ffff00 border0=3:1 border3=4:0.5 valign=3"});
    // The field result keeps its text and takes the HYPERLINK target as href. Text after the field
    // has no link.
    fila("hyperlink", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://example.org/a?b=1\"}{\\fldrslt link}} x}",
         {"\"link\"{href=http://example.org/a?b=1} \" x\""});
    // The \l switch makes the href point to the bookmark, and text following the bookmark start
    // carries the anchor name.
    fila("hyperlink to a bookmark", "{\\rtf1{\\*\\bkmkstart mark}{\\*\\bkmkend mark}here{\\field{\\*\\fldinst HYPERLINK \\\\l \"mark\"}{\\fldrslt go}}}",
         {"\"here\"{names=mark} \"go\"{href=#mark}"});
    // The field name is taken bare or from quotes, and switches such as \* MERGEFORMAT are not
    // part of it.
    fila("merge fields, quoted or not", "{\\rtf1 Dear {\\field{\\*\\fldinst  MERGEFIELD Name }{\\fldrslt \\'abName\\'bb}},"
                                        "{\\field{\\*\\fldinst MERGEFIELD \"Last name\" \\\\* MERGEFORMAT}{\\fldrslt x}}}",
         {"\"Dear \" \"\u00abName\u00bb\"{merge=Name} \",\" \"x\"{merge=Last name}"});
    fila("other fields show their result", "{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}", {"P | \"7\""});
    // \picwgoal1440 and \pichgoal720 are twips, giving 72x36 points. The \picw and \pich pixel
    // sizes do not set the displayed size.
    fila("png picture", "{\\rtf1 x{\\pict\\pngblip\\picw8\\pich4\\picwgoal1440\\pichgoal720 " + fragmentos::kPng + "}y}",
         {"\"x\" \"#\"{img=72x36} \"y\""});
    // A metafile is not drawn but kept as its bytes: the five hex bytes give "wmf:5".
    fila("metafile placeholder", "{\\rtf1{\\*\\shppict{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal1440\\pichgoal720 0102030405}}}",
         {"\"#\"{img=72x36,meta=wmf:5}"});
    // The \nonshppict copy is ignored, leaving one picture. Without goal sizes, the 8x4 PNG gets
    // 6x3 points, 0.75 point per pixel.
    fila("picture with its old-reader alternative", "{\\rtf1{\\*\\shppict{\\pict\\pngblip " + fragmentos::kPng + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}}",
         {"P | \"#\"{img=6x3}"});
    // Starred destinations, \info and \generator contribute no text, but text in the unknown
    // unstarred group {\foo c} is kept.
    fila("unknown destinations", "{\\rtf1 a{\\*\\unknown secret}b{\\*\\generator x}{\\info{\\title T}}{\\foo c}}",
         {"P | \"abc\""});
    // \line becomes U+2028, \~ a no-break space, \- a soft hyphen and \_ U+2011.
    fila("special characters", "{\\rtf1 a\\tab b\\line c\\~d\\emdash\\lquote\\{\\}\\\\\\-\\_}",
         {QStringLiteral("P | \"a\tb") + QChar(0x2028) + QStringLiteral("c") + QChar(0xA0) + QStringLiteral("d—‘{}\\")
          + QChar(0xAD) + QChar(0x2011) + u'"'});
    // \plain drops the bold set earlier, so "b" has no attributes.
    fila("plain resets the character format", "{\\rtf1\\b a\\plain b}", {"P | \"a\"{b} \"b\""});
}
