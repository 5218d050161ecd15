@echo off
rem Starts the counter on the simulated board beside it (the TOLVANIO.dll
rem of this folder), fed with a 1 kHz signal that is high 25 % of the time.
rem Press the connect button; the reading changes every 500 ms. Works from a
rem double click, from cmd, and from PowerShell as .\Ostrevan-demo.cmd.
setlocal
set TOLVANIO_SIM=freq=1000,duty=25
start "" "%~dp0Ostrevan.exe"
