#include "support/FileSizeLimit.h"

// Windows has no limit on the size of a process's files (a full disk would
// need a small volume of its own, or disk quotas, both an administrator's to
// set up): the limit does nothing, and Supported() is false.

FileSizeLimit::FileSizeLimit(long long) {}

FileSizeLimit::~FileSizeLimit() {}

bool FileSizeLimit::Supported() { return false; }
