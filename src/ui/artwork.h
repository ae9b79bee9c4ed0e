// The program's artwork: every colour image (button faces and text labels)
// and the one-bit title words of the window frames. The pixel data lives in
// artwork_data.cpp, which tools/artwork/make_artwork.py generates from the
// readable sources in tools/artwork/ (letter strokes, icon shapes); see the
// top of that file for the command.
//
// Colour images are drawn with draw_image (ui/font.h): bottom row first,
// IMAGE_KEY_COLOUR transparent. Button faces are dark purple ovals with a
// pale lavender icon whose pressed look turns yellow-green; the oval itself
// stays purple. Labels are light purple italic lettering.
#pragma once
#include "ui/font.h"

// ------------------------------------------------------------ main window
// Labels, drawn on the client background.
extern const Image kLabelCaracteres;      // "Caracteres", 71 x 10
extern const Image kLabelSubmensajes;     // "Submensajes", 85 x 15
extern const Image kLabelEnviar;          // "Enviar", 44 x 10
extern const Image kLabelNombreContacto;  // "Nombre del Contacto", 143 x 11
extern const Image kLabelTelefono;        // "Teléfono", 56 x 15
// Button faces.
extern const Image kButtonSend;          // send: right arrow, 42 x 22
extern const Image kButtonAddContact;    // add contact: plus sign, 32 x 17 (also the
                                         // groups dialog's new-group button)
extern const Image kButtonServers;       // servers panel toggle: letter S, 32 x 17
extern const Image kButtonAgenda;        // contacts agenda toggle: letter C, 32 x 17
extern const Image kButtonTray;          // messages tray toggle: letter M, 32 x 17
extern const Image kButtonHelp;          // online helps toggle: letter A, 32 x 17
extern const Image kButtonCompact;       // compaction: two arrows pointing inwards, 32 x 18
extern const Image kButtonConfirmation;  // reply page: a page, 32 x 18
extern const Image kButtonLog;           // log page: the word Log, 32 x 18
extern const Image kButtonStatusBar;     // status bar toggle: lines, 32 x 18
extern const Image kButtonConfigure;     // configuration dialog toggle: gear, 42 x 22

// ------------------------------------------------------------ messages tray panel
extern const Image kButtonRetry;  // retry sending: circular arrow, 42 x 23

// ------------------------------------------------------------ contacts agenda panel
extern const Image kButtonGroups;  // groups dialog toggle: three people, 61 x 17

// ------------------------------------------------------------ groups dialog
extern const Image kLabelGrupo;  // "Grupo", beside the group name field, 40 x 14
// The new-group button uses kButtonAddContact, the accept button kButtonAccept.

// ------------------------------------------------------------ configuration dialog
extern const Image kLabelFirma;        // "Firma", signature, 40 x 10
extern const Image kLabelNumerar;      // "Numerar mensajes múltiples", 196 x 15
extern const Image kLabelInvertir;     // "Invertir mensajes múltiples", 188 x 15
extern const Image kLabelProxySwitch;  // "Utilizar servidor proxy", 179 x 15
extern const Image kLabelProxyHost;    // "Nombre del proxy", 123 x 15
extern const Image kLabelProxyPort;    // "Puerto del proxy", 113 x 15
extern const Image kButtonSwitch;      // the four option switches: a lamp in
                                       // R 219, G 184, B 212, 32 x 17
extern const Image kButtonDiscard;     // discard: a cross, 42 x 22
extern const Image kButtonAccept;      // accept: a tick, 42 x 22 (also the groups dialog's)

// ------------------------------------------------------------ window frames
// One-bit artwork: one byte per pixel (1 ink, 0 none), rows from the top.
struct InkArt {
  int width;
  int height;
  const unsigned char* bits;  // width x height bytes, constant
};

// Title words, bold italic with serifs, one per frame style.
extern const InkArt kTitleMainWindow;     // style 0: "Vorlix", 101 x 14
extern const InkArt kTitleServers;        // style 1: "Servidores", 81 x 11
extern const InkArt kTitleContacts;       // style 2: "Contactos", 75 x 11
extern const InkArt kTitleMessages;       // style 3: "Mensajes", 72 x 13
extern const InkArt kTitleConfiguration;  // style 4: "Configuración", 99 x 16
extern const InkArt kTitleGroups;         // style 5: "Gestión de grupos", 123 x 15
// The main window's minimise bar and close cross, 19 x 9.
extern const InkArt kFrameCloseMinimize;

// ------------------------------------------------------------ catalogue
// Every piece of artwork with its name and the number of values actually
// stored for it (counted by the compiler from the generated data), so tests
// and the contact sheet can walk them all.
struct ImageEntry {
  const char* name;
  const Image* image;
  int stored_pixels;
};
struct InkArtEntry {
  const char* name;
  const InkArt* art;
  int stored_pixels;
};
extern const ImageEntry kImageCatalogue[];
extern const int kImageCatalogueSize;
extern const InkArtEntry kInkArtCatalogue[];
extern const int kInkArtCatalogueSize;
