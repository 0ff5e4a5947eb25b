#pragma once

class QRegularExpression;
class QTextDocument;

namespace ui {

// A web address in plain text: "http://", "https://" or "www." and the characters an address may hold
// (ASCII letters, digits and URL punctuation); a blank, a double quote or a Chinese character ends it.
const QRegularExpression& WebAddressPattern();

// Shows the web addresses of a document as links (the palette's link colour, underlined) while it is
// typed into; the text itself stays plain. The marks belong to the document.
void MarkLinks(QTextDocument* document);

} // namespace ui
