// List columns sized as shares of the list's width. A list on a page that is not laid out
// yet has no real width: its columns are sized again the first time it is shown at its size.
#pragma once

#include <initializer_list>

class QTreeView;

namespace quenlo::platform {

// Column c gets shares[c] / sum(shares) of the width inside the list (the widths add up to
// it). Sized now, and once more when the list is first shown with a real width.
void setColumnShares(QTreeView *list, std::initializer_list<double> shares);

} // namespace quenlo::platform
