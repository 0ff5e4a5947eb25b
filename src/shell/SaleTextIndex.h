#pragma once

namespace db {
class Connection;
}

// The text indexes of the note searches: trigram indexes over the searched columns of the note headers
// (ss_sale_text) and rows (ss_saledetail_text), kept by triggers on every write. They answer "contains"
// searches of three or more characters without reading every note. Made, and filled from the stored notes,
// when the file lacks them; a file that has them is not written. Throws DbError.
void EnsureSaleTextIndex(db::Connection& data);
