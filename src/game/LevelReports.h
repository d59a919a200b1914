#pragma once
// The level start, complete and fail reports, in one place for the game manager and the loader.
void ReportLevelStart();
void ReportLevelComplete();
void ReportLevelFail();
