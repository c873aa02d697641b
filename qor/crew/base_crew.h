// The base's side of its crew: set-up, greeting, airlock choice, EVA with the
// mesh of the member's role, and the crew stages of the per-frame step.
#pragma once

class QOR;

// Class set-up: binds the crew manager, defines Airlock1, offers the default
// crew and empties the message line.
void CrewSetup(QOR& base);
// Each time the host makes the base's visual: the greeting on the message line.
void CrewGreeting(QOR& base);
// Applies the airlock table row of the active airlock index.
void ApplyAirlock(QOR& base);
// Sets the crew vessel mesh from the member's role, then EVA or transfer.
int EvaWithRoleMesh(QOR& base, const char* name);
// First stage of the per-frame step: arrivals and their message.
void ReportArrivals(QOR& base);
// Then a member of a transfer that can no longer arrive, back aboard.
void ReportReturnedCrew(QOR& base, double simdt);
