#pragma once

class QXmlStreamReader;

namespace office {

// Reads up to the root element and stops on it. A document type declaration is refused (the reader's error
// is raised and false returned): the files this program reads never carry one, and its entities could
// expand a small file to gigabytes.
bool readToRootElement(QXmlStreamReader& xml);

} // namespace office
