// Test hook over the product's file writing. Part of the testing library.
#pragma once

namespace platform {

// The n-th temporary file made from now on (1: the next) is one whose
// writes fail, as on a full disk: what is written beside a file to replace
// it never becomes whole.
void fail_temp_file(int n);
// The n-th file made for writing from now on (1: the next; 0: none) loses
// its bytes when they are flushed, as a full disk does under Wine: an
// explicit flush fails, a close without one reports success, and the file
// stays empty.
void fail_file_flush(int n);
// How many times a file has been flushed to the disk by this process.
int files_flushed();

}  // namespace platform
