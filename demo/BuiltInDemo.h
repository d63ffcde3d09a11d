#pragma once
// The built-in demo: registers its scenes and build list with the scene manager.
//
//   "DemoEntry" (build index 0)  Boot: counts the runs in an engine preference, waits 0.5 s in a routine,
//                                then loads "DemoMain" additively, makes it active and unloads itself.
//   "DemoMain"                   Ticker: reports every 30th frame; Spinner: turns its transform each frame;
//                                Finale: after 1 s asks to quit; its quit handler refuses the first request
//                                (it saves the preferences first), then lets the second one through.
namespace Demo {

void RegisterBuiltInDemo();

}  // namespace Demo
