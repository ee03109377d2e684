@echo off
rem Starts the example demo as korvel.exe --demo does: from its copy in
rem %LOCALAPPDATA%\korvel\demo, made on first start from the examples
rem beside this file and kept from then on. Arguments go on to korvel.exe.
"%~dp0korvel.exe" --demo %*
exit /b %errorlevel%
