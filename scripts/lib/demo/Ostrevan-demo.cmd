@echo off
rem Starts the counter on the simulated board beside it (the TOLVANIO.dll
rem of this folder), fed with a 1 kHz signal that is high 25 % of the time,
rem or with the signal that TOLVANIO_SIM sets where it is set (the guide's
rem section 14): from cmd, set TOLVANIO_SIM=freq=60,duty=10 first; from
rem PowerShell, $env:TOLVANIO_SIM = "freq=60,duty=10". Press the connect
rem button; the reading changes every 500 ms. Works from a double click,
rem from cmd, and from PowerShell as .\Ostrevan-demo.cmd.
setlocal
if not defined TOLVANIO_SIM set TOLVANIO_SIM=freq=1000,duty=25
start "" "%~dp0Ostrevan.exe"
