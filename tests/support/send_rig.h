// What a send action works on, built standalone for tests and benchmarks:
// the tray's two lists, the agenda, the main window's three fields, a
// groups store and a settings record with the proxy on at 127.0.0.1, wired
// into an action whose jobs count their ends. The tray steps are the real
// ones over the two lists.
#pragma once
#include "app/send_action.h"
#include "support/ended_jobs.h"

struct SendRig {
  ListWindow outbox, sent, agenda;
  LcdDisplay message, name, number;
  GroupsStore groups;
  Settings settings{};
  EndedJobs ended;
  SenderServices services;
  SendAction action;

  // The servers in the gateway table's order; the settings as at a first
  // start but for the proxy, with the port given.
  explicit SendRig(int proxy_port = 3128);
  SendRig(const SendRig&) = delete;
  SendRig& operator=(const SendRig&) = delete;

  // The jobs run with these, their tray steps replaced by the counting ones.
  void use_services(const SenderServices& base);
  void fill(const char* message_text, const char* name_text, const char* number_text);
};
