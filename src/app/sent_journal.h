// The journal of sent messages whose move to the sent items may not be on
// the disk yet ("movidos.vlx" beside the data files). A message the gateway
// accepted goes into it, put on the disk, the moment the window moves it;
// the next start applies it to the lists before anything shows them, and a
// save that wrote both trays removes it. A crash between the two list files,
// or before either was written, then neither loses the message nor leaves
// it in the outbox to be sent again.
//
// One line a move: "<outbox count> <sent count> <item text>", the counts
// being the items with that text in each list just before the move. They
// make a move applied twice (the journal outlived the lists' write) do
// nothing: the outbox already holds fewer, the sent items as many.
#pragma once
#include "model/list_model.h"

constexpr const char* kSentJournalFileName = "movidos.vlx";

// The items of the list whose text is the one given.
int items_with_text(const ListModel& list, const char* text);
// One move into the journal at path, on the disk before it returns. False
// when it could not be written (the move then waits for the lists' save).
bool journal_move(const char* path, const char* text, int in_outbox, int in_sent);
// The journal's moves onto the lists just read: each one's item out of the
// outbox while it still holds it, and into the sent items (state 0) unless
// they hold it already. A last line cut by a crash is passed over. Returns
// the moves that changed a list.
int apply_sent_journal(const char* path, ListModel& outbox, ListModel& sent);
