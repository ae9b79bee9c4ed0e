// The command-line mode: one send job from the arguments, run on this thread.
#pragma once
#include <string>

#include "core/message_file.h"
#include "core/send_job.h"
#include "core/sender.h"

constexpr int kMaxTokens = 11;

// Exit statuses of the command-line mode.
constexpr int kExitSent = 0;         // the whole message went out
constexpr int kExitNotSent = 1;      // no part went out
constexpr int kExitUsage = 2;        // the command line was refused
constexpr int kExitPartlySent = 3;   // some parts went out, then one failed everywhere

// Takes the command line apart (arguments only, no leading blanks) into
// *job. On an error the error text and, where due, the usage line go to
// `out` and -1 is returned; nothing is sent. Running out of memory for the
// values is such an error ("ERROR: Memoria Insuficiente", no usage line).
// *proxy_unusable (if given) says whether the "-ph" name was too long for its
// field: the job then holds a cut name that must not be used.
// *gateway_name (if given) gets the value of "-g NAME" ("" without one):
// the job is then to go through that one of the user's own gateways only.
// *usage_shown (if given) says whether an error printed the usage line.
int build_job_from_command_line(const char* line, SendJob* job, void (*out)(const char* text),
                                bool* proxy_unusable = nullptr, std::string* gateway_name = nullptr,
                                bool* usage_shown = nullptr);

// The native command's own answers, before any send: "-h" or "--help" alone
// (the usage and what the program does, status 0), "--version" alone
// (status 0) and no arguments at all (the window belongs to the Windows
// build: one line, status 2). Returns whether `line` was one of them; the
// text goes to `out` and the status into *exit_status. Any other line is left
// to parse_command_line.
bool answer_native_command(const char* line, void (*out)(const char* text), int* exit_status);

// Builds the job, runs the sender on it with the services and waits for it.
// With "-g NAME" the gateways file of the working folder is read (each
// refused entry named on standard output) and the job goes through that
// gateway alone; an unknown name is an error (kExitUsage) that names the
// file and the gateways it holds, then the usage line. A line refused with
// the usage line is followed by one line naming "-g" and the folder's
// gateways, when the folder's gateways file defines some. 0 when a job was
// run, -1 on an error. *exit_status (if given) gets one of kExit*.
int parse_command_line(const char* line, const SenderServices& services,
                       int* exit_status = nullptr);
