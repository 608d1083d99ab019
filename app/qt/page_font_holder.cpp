/*
 * Keeps a reference to the caller's font and copies nothing.
 */
#include "app/qt/page_font_holder.h"

TPageFontHolder::TPageFontHolder(const TPageFont& font, QObject* parent) : QObject(parent), font_(font) {}
