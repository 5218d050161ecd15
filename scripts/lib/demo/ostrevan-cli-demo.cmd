@echo off
rem Runs ostrevan-cli on the simulated board beside it (the TOLVANIO.dll of
rem this folder), fed with a 1 kHz signal that is high 25 % of the time.
rem Arguments go to ostrevan-cli as they are, for example:
rem   ostrevan-cli-demo.cmd --csv --interval 1000 > readings.csv
rem Ctrl-C stops it. Started with no arguments (a double click), it waits
rem for a key at the end, so that the window stays open to be read.
setlocal
set TOLVANIO_SIM=freq=1000,duty=25
"%~dp0ostrevan-cli.exe" %*
set status=%errorlevel%
if "%~1"=="" pause
exit /b %status%
